// The info panel: a label, a sign cell and the magnitude's digits per row.
#include "solidring/panel.h"

#include "core/numtext.h"
#include "pc/graphics.h"

namespace solid {

namespace {

// One row at y: the label, "-" or " " by negative, and the digits of v.
void number_row(int y, const char* label, float v, bool negative) {
    char string2[12] = "           ";
    ring::my_convert(v, string2);
    pc::outtextxy(500, y, label);
    pc::outtextxy(570, y, negative ? "-" : " ");
    pc::outtextxy(578, y, string2);
}

}  // namespace

void info_panel(unsigned mode, const ring::vektor* augen, const ring::vektor* p1,
                const ring::vektor* p2, float f, float zoom, int16_t angle, int16_t step) {
    static const char* const labels[3][3] = {
        {"P1 X   : ", "P1 Y   : ", "P1 Z   : "},
        {"P2 X   : ", "P2 Y   : ", "P2 Z   : "},
        {"Eye X  : ", "Eye Y  : ", "Eye Z  : "},
    };
    const ring::vektor* point = mode == 1 ? p1 : mode == 2 ? p2 : augen;
    const char* const* label = labels[mode == 1 ? 0 : mode == 2 ? 1 : 2];

    pc::setcolor(14);
    pc::rectangle(495, 5, 632, 155);  // not filled: the faces stay visible
    pc::setcolor(6);
    pc::outtextxy(500, 10,
                  mode == 1 ? "Mode   : Point 1" : mode == 2 ? "Mode   : Point 2" : "Mode   : Eye");

    const float xyz[3] = {point->x, point->y, point->z};
    for (int k = 0; k < 3; ++k) number_row(20 + 10 * k, label[k], xyz[k], xyz[k] < 0.0f);
    number_row(60, "Plane  : ", f, f < 0.0f);
    number_row(80, "Zoom % : ", zoom * 100.0f, zoom < 0.0f);
    number_row(130, "Angle  : ", angle, angle < 0);
    number_row(140, "Step   : ", step, step < 0);
}

}  // namespace solid
