// The info panel: the selected point and the view settings, top right.
#include "wirering/panel.h"

#include "core/numtext.h"
#include "pc/graphics.h"

namespace wire {

namespace {

constexpr int kFrameColour = 12;  // light red
constexpr int kTextColour = 10;   // light green
constexpr int kLabelX = 500;
constexpr int kSignX = 570;  // over the label's closing blank
constexpr int kDigitsX = 578;

// One row: the label in s->string1, the sign cell, the digits of |value|.
void show_number(float value, bool negative, int y, panel_scratch* s) {
    ring::my_convert(value, s->string2);
    s->sign = negative ? 1 : 0;
    pc::outtextxy(kLabelX, y, s->string1);
    pc::outtextxy(kSignX, y, s->sign == 1 ? "-" : " ");
    pc::outtextxy(kDigitsX, y, s->string2);
}

void show_row(const char* label, float value, int y, panel_scratch* s) {
    s->string1 = label;
    show_number(value, value < 0.0f, y, s);  // -0.0 shows no sign
}

}  // namespace

void info_panel(const panel_view* v, panel_scratch* s) {
    pc::setcolor(kFrameColour);
    pc::rectangle(495, 5, 632, 155);
    pc::setcolor(kTextColour);

    const ring::vektor* point = v->augen;
    unsigned which = 0;
    if (v->mode == 3) {
        pc::outtextxy(kLabelX, 10, "Mode   : Eye");
    } else if (v->mode == 1) {
        pc::outtextxy(kLabelX, 10, "Mode   : Point 1");
        point = v->p1;
        which = 1;
    } else if (v->mode == 2) {
        pc::outtextxy(kLabelX, 10, "Mode   : Point 2");
        point = v->p2;
        which = 2;
    }
    const float xyz[3] = {point->x, point->y, point->z};
    for (int i = 0; i < 3; ++i) show_row(v->labels[which][i], xyz[i], 20 + 10 * i, s);

    show_row("Plane  : ", v->f, 60, s);
    if (v->dddmode != 0) show_row("Eyedist: ", v->eyedist, 70, s);
    // The product in float is the exact product rounded once, so 0.7 shows 70.
    s->string1 = "Zoom % : ";
    show_number(v->zoom * 100.0f, v->zoom < 0.0f, 80, s);
    pc::outtextxy(kLabelX, 100, v->dddmode != 0 ? "3D on!" : "3D off!");
    pc::outtextxy(kLabelX, 110, v->crosson != 0 ? "Cross on!" : "Cross off!");
    show_row("Angle  : ", v->angle, 130, s);
    show_row("Step   : ", v->step, 140, s);
}

}  // namespace wire
