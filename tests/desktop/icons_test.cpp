// The programs' icons as a panel shows them, at the small sizes, on white
// and on black: any figure (lines, faces, dots) stands out from its plate,
// and the programs' icons are told apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/pictures.h"
#include "tools/programs.h"

namespace {

struct Rgb {
    double r, g, b;  // 0 to 1
};

const Rgb kWhite{1, 1, 1}, kBlack{0, 0, 0};

// Relative luminance of an sRGB colour.
double luminance(Rgb c) {
    const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The icon laid over a panel of one colour.
std::vector<Rgb> over(const pictures::Icon& icon, Rgb panel) {
    std::vector<Rgb> out;
    for (uint32_t p : icon.argb) {
        const double a = (p >> 24) / 255.0;
        const auto ch = [&](int shift, double under) { return a * ((p >> shift) & 255) / 255.0 + (1 - a) * under; };
        out.push_back({ch(16, panel.r), ch(8, panel.g), ch(0, panel.b)});
    }
    return out;
}

std::vector<double> luminances(const std::vector<Rgb>& picture) {
    std::vector<double> out;
    for (Rgb c : picture) out.push_back(luminance(c));
    return out;
}

// How far apart two colours look: CIE 1976 delta E in L*a*b* (D65).
double delta_e(Rgb p, Rgb q) {
    const auto lab = [](Rgb c) {
        const auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const double r = lin(c.r), g = lin(c.g), b = lin(c.b);
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
        const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto a = lab(p), b = lab(q);
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The median contrast between the toroid's edge pixels and the pixels beside
// them that are not toroid, with the icon over the panel; 0 with no edge.
double edge_contrast(const pictures::Icon& icon, Rgb panel) {
    const std::vector<double> lum = luminances(over(icon, panel));
    const int n = icon.size;
    std::vector<double> ratios;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (!icon.figure[y * n + x]) continue;
            double sum = 0;
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int u = x + dx, v = y + dy;
                    const bool inside = u >= 0 && v >= 0 && u < n && v < n;
                    if (inside && icon.figure[v * n + u]) continue;
                    sum += inside ? lum[v * n + u] : luminance(panel);
                    ++count;
                }
            if (count > 0) ratios.push_back(contrast(lum[y * n + x], sum / count));
        }
    if (ratios.empty()) return 0;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    return ratios[ratios.size() / 2];
}

// How many of the icon's pixels differ plainly between two pictures: a
// delta E of 20 is a difference that nobody overlooks.
int plain_difference(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    constexpr double kPlain = 20;
    int differ = 0;
    for (size_t i = 0; i < a.size(); ++i) differ += delta_e(a[i], b[i]) >= kPlain;
    return differ;
}

pictures::Icon plate_of(const pictures::Icon& icon) {
    pictures::Icon plate = icon;
    plate.argb = icon.plate;
    return plate;
}

// A figure of single dots, not lines: the vertices of a 6 x 6 toroid seen
// from above its plane, each one page pixel of light green on black.
pc::Frame dots_frame() {
    pc::Frame f{};
    f.rgb[10] = 0x55ff55;
    constexpr double kPi = 3.14159265358979323846, kTilt = 1.0;
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b) {
            const double u = 2 * kPi * a / 6, v = 2 * kPi * b / 6, ring = 120 + 50 * std::cos(v);
            const double x = 320 + ring * std::cos(u);
            const double y = 175 + (ring * std::sin(u) * std::cos(kTilt) + 50 * std::sin(v) * std::sin(kTilt)) * 350 / 480;
            f.px[static_cast<size_t>(std::lround(y)) * pc::kPageWidth + static_cast<size_t>(std::lround(x))] = 10;
        }
    return f;
}

// Every program's figure, and the dots.
struct Figure {
    std::string name;
    pictures::Icon icon;
};

std::vector<Figure> figures(int size) {
    std::vector<Figure> out;
    for (const pc::Program* p : ring::programs()) out.push_back({p->name, pictures::draw_icon(*p, size)});
    out.push_back({"a figure of dots", pictures::icon_of_frame(dots_frame(), 0x0a0a0a, size)});
    return out;
}

class Icons : public ::testing::Test {
  protected:
    void SetUp() override { setenv("BGIPATH", RING_BIN_DIR, 1); }
};

// 3 : 1, what graphics need against what lies next to them to be made out.
constexpr double kLegible = 3.0;
// A tenth of a 16 px icon: a mark that can be made out, at any size.
constexpr int kShown = 25;

// What a small icon needs of any figure, lines, faces or dots: it stands out
// from the plate, on white and on black panels, and it is there at all (the
// icon is plainly not its empty plate).
TEST_F(Icons, TheFigureStandsOutOnWhiteAndOnBlack) {
    for (int size : {16, 24})
        for (const Figure& f : figures(size)) {
            SCOPED_TRACE(f.name + " at " + std::to_string(size));
            ASSERT_EQ(f.icon.argb.size(), static_cast<size_t>(size * size));
            EXPECT_GE(edge_contrast(f.icon, kWhite), kLegible) << "on white";
            EXPECT_GE(edge_contrast(f.icon, kBlack), kLegible) << "on black";
            for (Rgb panel : {kWhite, kBlack})
                EXPECT_GE(plain_difference(over(f.icon, panel), over(plate_of(f.icon), panel)), kShown)
                    << "the figure barely shows on " << (panel.r > 0 ? "white" : "black");
        }
}

// Every program's icon is told apart from every other's.
TEST_F(Icons, TheProgramsIconsDiffer) {
    for (int size : {16, 24}) {
        std::vector<Figure> all = figures(size);
        all.pop_back();  // the dots are no program
        for (size_t a = 0; a < all.size(); ++a)
            for (size_t b = a + 1; b < all.size(); ++b)
                for (Rgb panel : {kWhite, kBlack})
                    EXPECT_GE(plain_difference(over(all[a].icon, panel), over(all[b].icon, panel)), kShown)
                        << all[a].name << " and " << all[b].name << " look alike at " << size;
    }
}

// Both wire viewers draw green rings: the EGA one's plate sets it apart.
TEST_F(Icons, TheTwoWireViewersDiffer) {
    for (int size : {16, 24}) {
        const pictures::Icon a = pictures::draw_icon(*ring::find_program("wirering"), size),
                             b = pictures::draw_icon(*ring::find_program("wirering-b"), size);
        for (Rgb panel : {kWhite, kBlack})
            EXPECT_GT(plain_difference(over(a, panel), over(b, panel)), 0.4 * size * size)
                << "few pixels tell them apart at " << size << " on " << (panel.r > 0 ? "white" : "black");
    }
}

}  // namespace
