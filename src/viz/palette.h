// The colours of the graphs and of the results under each choice of
// "Cores", and how the energy curves are told apart besides their colour.
// The Normal palette is the program's own drawing, colour for colour.
#pragma once
#include "machine/colours.h"
#include "machine/preferences.h"

// How a curve is traced: a solid line, a dashed one, or a solid line with a
// hollow square every few pixels.
enum class CurveStroke : uint8_t { Solid, Dashed, Marked };

struct GraphPalette {
    Colour face;    // the graphs' boxes
    Colour axis;    // their axes and ticks
    Colour motion;  // the displacement, velocity and acceleration curves
    Colour energy[3];
    CurveStroke stroke[3];        // of the energies: mechanical, potential, kinetic
    Colour number;                // the full-scale and time labels
    Colour label, label_shadow;   // the units, "t(s)" and the legend's letters
    bool legend_in_curve_colour;  // else the legend's letters are in `label`, a sample of each curve beside them
    Colour title, title_shadow;   // the graphs' titles on the panel
    Colour result_label, result_label_shadow;  // the results' names on the panel
};

// Every palette, indexed by Palette.
extern const GraphPalette graph_palettes[palette_count];
// The background the titles and the results' names stand on, the values'
// colour and their boxes', the units': the same in every palette.
constexpr Colour panel_face = LightGrey;
constexpr Colour result_value = White;
constexpr Colour result_box = Blue;
constexpr Colour result_unit = Blue;

// Pixels between the squares of a marked curve, and the length of a
// dashed curve's dashes and gaps, along the time axis.
constexpr int marker_spacing = 16;
constexpr int dash_length = 5;
