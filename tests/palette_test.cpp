// The palettes of "Cores", measured from the tables the program draws with:
// CIE ΔE2000 between the curves of a graph and against its box, under
// normal vision and the simulated colour-vision deficiencies (Machado 2009,
// full severity), and the WCAG contrast of the labels and results.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/render.h"
#include "viz/palette.h"

namespace {

using Rgb = std::array<double, 3>;  // linear sRGB, 0..1
struct Lab {
    double l, a, b;
};

// Undoes the sRGB transfer curve for one channel of 0 to 255. Dark values take the straight part:
// 10 is 0.0392, below 0.04045, and becomes about 0.0030, while 255 becomes 1.
double linear(int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

Rgb linear_rgb(Colour c) {
    // The top eight bits, alpha, are ignored, so colours are measured as if opaque.
    const uint32_t argb = palette_argb[c];
    return {linear((argb >> 16) & 0xFF), linear((argb >> 8) & 0xFF), linear(argb & 0xFF)};
}

// The order is relied on: the value indexes `vision_name`, and the value minus one picks the
// matrix in `machado`. A new vision must be added at the same place in each.
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
constexpr const char* vision_name[] = {"normal", "protanopia", "deuteranopia", "tritanopia"};

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
constexpr double machado[3][3][3] = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}},
};

Rgb simulate(Rgb c, Vision v) {
    if (v == Vision::Normal) return c;
    const auto& m = machado[static_cast<int>(v) - 1];
    Rgb out{};
    // The matrices can leave the 0 to 1 range, so the result is clamped. Under protanopia pure
    // green gives a red of 1.05, cut to 1, and pure blue gives -0.20, raised to 0.
    for (int r = 0; r < 3; ++r) out[r] = std::clamp(m[r][0] * c[0] + m[r][1] * c[1] + m[r][2] * c[2], 0.0, 1.0);
    return out;
}

// Goes from linear sRGB through XYZ to CIELAB with the D65 white point, so white comes out near L
// = 100 with a and b near 0. The input must already be linear.
Lab lab_of(Rgb c) {
    const double x = 0.4124564 * c[0] + 0.3575761 * c[1] + 0.1804375 * c[2];
    const double y = 0.2126729 * c[0] + 0.7151522 * c[1] + 0.0721750 * c[2];
    const double z = 0.0193339 * c[0] + 0.1191920 * c[1] + 0.9503041 * c[2];
    // Near black the cube root is too steep, so a straight line replaces it. The two meet at
    // 216/24389, where both give 6/29.
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    const double fx = f(x / 0.95047), fy = f(y), fz = f(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double radians(double deg) { return deg * M_PI / 180; }
double degrees(double rad) { return rad * 180 / M_PI; }

// CIEDE2000 (Sharma, Wu and Dalal 2005), kL = kC = kH = 1.
double delta_e2000(Lab p, Lab q) {
    const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b), cb = (c1 + c2) / 2;
    // Stretches the a axis for greyish colours: g is 0.5 when both chromas are zero and nears 0 as
    // the mean chroma grows. The 25^7 term also keeps the division defined at zero chroma.
    const double g = 0.5 * (1 - std::sqrt(std::pow(cb, 7) / (std::pow(cb, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
    // Returns degrees from 0 up to 360, moving the negative half of atan2 up by a full turn. A
    // pure grey has no hue and gets 0.
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    const double dl = q.l - p.l, dc = c2p - c1p;
    double dh = 0;
    // With a grey on either side the hue difference has no meaning and stays 0.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        // Takes the short way round the circle: from 350 to 10 degrees the raw difference of -340
        // becomes 20.
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dhh = 2 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2));
    const double lb = (p.l + q.l) / 2, cbp = (c1p + c2p) / 2;
    // When one colour is grey its hue is 0, so the plain sum is already the hue of the other.
    double hb = h1 + h2;
    if (c1p * c2p != 0) {
        hb = (h1 + h2) / 2;
        // Hues more than half a turn apart have their mean on the wrong side of the circle. For
        // 340 and 10 the mean of 175 becomes 355; for 350 and 20 the mean of 185 becomes 5.
        if (std::fabs(h1 - h2) > 180) hb += h1 + h2 < 360 ? 180 : -180;
    }
    const double t = 1 - 0.17 * std::cos(radians(hb - 30)) + 0.24 * std::cos(radians(2 * hb)) +
                     0.32 * std::cos(radians(3 * hb + 6)) - 0.20 * std::cos(radians(4 * hb - 63));
    // The rotation term matters only around a hue of 275 degrees, in the blues, and fades quickly
    // to either side.
    const double dtheta = 30 * std::exp(-std::pow((hb - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(cbp, 7) / (std::pow(cbp, 7) + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(lb - 50, 2) / std::sqrt(20 + std::pow(lb - 50, 2));
    const double sc = 1 + 0.045 * cbp, sh = 1 + 0.015 * cbp * t;
    const double rt = -std::sin(radians(2 * dtheta)) * rc;
    // The last product ties chroma to hue and may be negative, unlike the three squares before it.
    return std::sqrt(std::pow(dl / sl, 2) + std::pow(dc / sc, 2) + std::pow(dhh / sh, 2) + rt * (dc / sc) * (dhh / sh));
}

double delta_e(Colour a, Colour b, Vision v) {
    // The deficiency is simulated on linear RGB before the step to Lab, because the matrices are
    // defined for linear light.
    return delta_e2000(lab_of(simulate(linear_rgb(a), v)), lab_of(simulate(linear_rgb(b), v)));
}

double luminance(Colour c) {
    const Rgb l = linear_rgb(c);
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

double contrast(Colour a, Colour b) {
    const double x = luminance(a), y = luminance(b);
    // The lighter colour always goes on top, so the order of arguments does not matter and the
    // ratio runs from 1 to 21.
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// Indexed by the value of `Palette`, so the order must follow that enum; the names test below
// checks each entry.
constexpr const char* palette_label[palette_count] = {"padrao", "vermelho-verde", "azul-amarelo", "contraste"};

// The visions each palette is made for, beside normal vision.
std::vector<Vision> served(Palette p) {
    switch (p) {
    case Palette::Normal: return {Vision::Normal};
    case Palette::RedGreen: return {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia};
    case Palette::BlueYellow: return {Vision::Normal, Vision::Tritanopia};
    // High contrast falls through to the final return and is held to all four visions.
    case Palette::HighContrast: break;
    }
    return {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia};
}

struct Pair {
    const char* name;
    Colour a, b;
};

// The entries of `energy` are EM, Ep and Ec in that order. Position, velocity and acceleration
// share one colour, so they need a single pair against the box.
std::vector<Pair> curve_pairs(const GraphPalette& g) {
    return {{"EM-Ep", g.energy[0], g.energy[1]}, {"EM-Ec", g.energy[0], g.energy[2]},
            {"Ep-Ec", g.energy[1], g.energy[2]}, {"EM-caixa", g.energy[0], g.face},
            {"Ep-caixa", g.energy[1], g.face},   {"Ec-caixa", g.energy[2], g.face},
            {"x,v,a-caixa", g.motion, g.face}};
}

// Some colours here are fixed constants and not members of `g`; the pair for the result values is
// therefore the same in every palette.
std::vector<Pair> text_pairs(const GraphPalette& g) {
    return {{"números dos gráficos", g.number, g.face},           {"unidades, t(s), legenda", g.label, g.face},
            {"títulos dos gráficos", g.title, panel_face},        {"nomes dos resultados", g.result_label, panel_face},
            {"valores dos resultados", result_value, result_box}, {"unidades dos resultados", result_unit, panel_face}};
}

// The reference pairs of Sharma, Wu and Dalal's test data.
TEST(Palette, DeltaE2000MatchesTheReferenceData) {
    struct Case {
        Lab p, q;
        double expected;
    };
    // The pairs reach different branches. In the third the hues are 0 and 270 degrees, so the
    // difference wraps to -90 and the mean moves from 135 to 315. The first lies in the blues,
    // where the rotation term acts.
    const Case cases[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {50, 0, -2.5}, 4.3065},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Case& c : cases) EXPECT_NEAR(delta_e2000(c.p, c.q), c.expected, 0.0001) << c.expected;
}

TEST(Palette, CurvesStayApartUnderTheVisionsEachPaletteServes) {
    std::printf("ΔE2000 (normal / protanopia / deuteranopia / tritanopia)\n");
    for (int i = 0; i < palette_count; ++i) {
        const Palette p = static_cast<Palette>(i);
        const GraphPalette& g = graph_palettes[i];
        const std::vector<Vision> visions = served(p);
        for (const Pair& pair : curve_pairs(g)) {
            std::string row = std::string(palette_label[i]) + " " + pair.name + ":";
            // All four visions are measured and printed for every palette, but only those the
            // palette serves are checked.
            for (int v = 0; v < 4; ++v) {
                const double d = delta_e(pair.a, pair.b, static_cast<Vision>(v));
                char cell[16];
                std::snprintf(cell, sizeof cell, " %5.1f", d);
                row += cell;
                const bool served_here =
                    std::find(visions.begin(), visions.end(), static_cast<Vision>(v)) != visions.end();
                // The default palette is reported without a limit; the other palettes must keep
                // each pair at least 20 apart.
                if (p != Palette::Normal && served_here) {
                    EXPECT_GE(d, 20) << palette_label[i] << " " << pair.name << " " << vision_name[v];
                }
            }
            std::printf("%s\n", row.c_str());
        }
    }
}

TEST(Palette, LabelsAndResultsReachContrastOfFourAndAHalf) {
    for (int i = 0; i < palette_count; ++i) {
        for (const Pair& pair : text_pairs(graph_palettes[i])) {
            const double c = contrast(pair.a, pair.b);
            std::printf("%s %s: %.2f:1\n", palette_label[i], pair.name, c);
            // The default palette is again only printed. For the others 4.5:1 is the WCAG AA
            // minimum for text of normal size.
            if (static_cast<Palette>(i) != Palette::Normal) {
                EXPECT_GE(c, 4.5) << palette_label[i] << " " << pair.name;
            }
        }
    }
}

TEST(Palette, EnergyCurvesDifferByMoreThanColourOutsideTheDefault) {
    const GraphPalette& normal = graph_palettes[0];
    for (CurveStroke s : normal.stroke) EXPECT_EQ(s, CurveStroke::Solid);
    EXPECT_TRUE(normal.legend_in_curve_colour);
    for (int i = 1; i < palette_count; ++i) {
        const GraphPalette& g = graph_palettes[i];
        // All three comparisons are needed, since the first and third strokes could match while
        // both differ from the second.
        EXPECT_NE(g.stroke[0], g.stroke[1]) << palette_label[i];
        EXPECT_NE(g.stroke[0], g.stroke[2]) << palette_label[i];
        EXPECT_NE(g.stroke[1], g.stroke[2]) << palette_label[i];
        EXPECT_FALSE(g.legend_in_curve_colour) << palette_label[i] << ": the legend shows the strokes";
    }
}

TEST(Palette, NamesAreTheLessonsAndTheyReadBack) {
    for (int i = 0; i < palette_count; ++i) {
        Palette p{};
        EXPECT_EQ(palette_name(static_cast<Palette>(i)), palette_label[i]);
        ASSERT_TRUE(palette_of_name(palette_label[i], &p));
        EXPECT_EQ(p, static_cast<Palette>(i));
    }
    Palette p = Palette::RedGreen;
    // Names are matched with their case, so "Contraste" is not "contraste". A failed lookup must
    // leave the output as it was, which the last check confirms.
    EXPECT_FALSE(palette_of_name("Contraste", &p));
    EXPECT_FALSE(palette_of_name("", &p));
    EXPECT_EQ(p, Palette::RedGreen);
}

TEST(Palette, TheRememberedChoicesReadBackAndUnknownLinesAreSkipped) {
    char text[128];
    const Preferences chosen{Palette::BlueYellow, StepReading::Full};
    ASSERT_GT(write_preferences_text(chosen, text, sizeof text), 0);
    EXPECT_STREQ(text, "cores=azul-amarelo\nleitura=completa\n");
    Preferences read{};
    read_preferences_text(text, read);
    EXPECT_EQ(read.palette, chosen.palette);
    EXPECT_EQ(read.reading, chosen.reading);
    // Both starting values are chosen to tell: RedGreen must survive the unknown colour name, and
    // Full must turn to Brief, which shows that reading goes on past bad lines and accepts CRLF
    // endings.
    Preferences kept{Palette::RedGreen, StepReading::Full};
    read_preferences_text("cores=roxo\r\nlixo\nleitura=breve\r\n", kept);
    EXPECT_EQ(kept.palette, Palette::RedGreen);
    EXPECT_EQ(kept.reading, StepReading::Brief);
    // Ten bytes cannot hold even the first line of 19 characters, and the writer answers 0 instead
    // of a shortened text.
    EXPECT_EQ(write_preferences_text(chosen, text, 10), 0);
}

}  // namespace
