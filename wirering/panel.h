// The info panel: the selected point and the view settings, top right.
#pragma once

#include "core/geometry.h"

namespace wire {

// What the panel shows, read from the viewer's state for one call.
struct panel_view {
    unsigned mode;  // 1 P1, 2 P2, 3 the eye
    const ring::vektor* augen;
    const ring::vektor* p1;
    const ring::vektor* p2;
    float f;
    float eyedist;
    float zoom;
    float angle;
    float step;
    unsigned dddmode;
    unsigned crosson;
    const char* const (*labels)[3];  // [eye, P1, P2][x, y, z], nine characters each
};

// The viewer's scratch that the panel writes while it draws: one number's
// label, digits and sign at a time.
struct panel_scratch {
    const char* string1;
    char string2[12];
    unsigned sign;
};

// Draws the framed panel into the active page, over what is there.
void info_panel(const panel_view* v, panel_scratch* s);

}  // namespace wire
