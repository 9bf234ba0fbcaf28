// The palettes of "Cores". Each keeps every pair of curves of a graph, and
// each curve against its box, apart by a CIE ΔE2000 of 20 or more under
// normal vision and under the colour-vision deficiency it serves (tests
// compute the figures from this table); labels and results are at least
// 4.5:1 against what they stand on.
#include "viz/palette.h"

const GraphPalette graph_palettes[palette_count] = {
    // Normal: the program's own colours.
    {.face = LightGrey,
     .axis = White,
     .motion = Yellow,
     .energy = {Yellow, LightRed, LightGreen},
     .stroke = {CurveStroke::Solid, CurveStroke::Solid, CurveStroke::Solid},
     .number = White,
     .label = Yellow,
     .label_shadow = DarkGrey,
     .legend_in_curve_colour = true,
     .title = Red,
     .title_shadow = LightRed,
     .result_label = Yellow,
     .result_label_shadow = DarkGrey},
    // RedGreen (protanopia, deuteranopia): yellow, blue and black, which
    // neither deficiency confuses.
    {.face = LightGrey,
     .axis = White,
     .motion = Yellow,
     .energy = {Yellow, Blue, Black},
     .stroke = {CurveStroke::Solid, CurveStroke::Dashed, CurveStroke::Marked},
     .number = Black,
     .label = Black,
     .label_shadow = LightGrey,
     .legend_in_curve_colour = false,
     .title = Black,
     .title_shadow = LightGrey,
     .result_label = Black,
     .result_label_shadow = LightGrey},
    // BlueYellow (tritanopia): yellow turns pale under it, so black, red
    // and cyan.
    {.face = LightGrey,
     .axis = White,
     .motion = Blue,
     .energy = {Black, LightRed, LightCyan},
     .stroke = {CurveStroke::Solid, CurveStroke::Dashed, CurveStroke::Marked},
     .number = Black,
     .label = Black,
     .label_shadow = LightGrey,
     .legend_in_curve_colour = false,
     .title = Black,
     .title_shadow = LightGrey,
     .result_label = Black,
     .result_label_shadow = LightGrey},
    // HighContrast: bright curves on black boxes, for every deficiency.
    {.face = Black,
     .axis = LightGrey,
     .motion = Yellow,
     .energy = {White, LightMagenta, LightGreen},
     .stroke = {CurveStroke::Solid, CurveStroke::Dashed, CurveStroke::Marked},
     .number = White,
     .label = White,
     .label_shadow = Black,
     .legend_in_curve_colour = false,
     .title = Black,
     .title_shadow = LightGrey,
     .result_label = Black,
     .result_label_shadow = LightGrey},
};
