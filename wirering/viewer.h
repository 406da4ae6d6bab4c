// The wireframe viewer: its state, start-up, frame and commands, and the loop
// that runs them from start-up to quit.
#pragma once

#include "core/geometry.h"
#include "pc/graphics.h"
#include "wirering/model.h"
#include "wirering/panel.h"

namespace wire {

// The two build settings that tell wirering and wirering-b apart.
struct Settings {
    int gdriver;        // 9 (VGA) for wirering, 3 (EGA) for wirering-b
    unsigned sections;  // tube rings and segments per ring: 6, or 12
};

// The whole state of a run, start-up to quit. Nothing is allocated.
struct State {
    Settings settings;
    unsigned objnum;  // buffer of the shape on screen = page drawn next
    objekt obj[2];    // the toroid, double-buffered like the pages
    ring::matrix rotmat;
    col_point p1;
    col_point p2;
    col_point augen;  // the eye; only x, y, z mean anything
    objekt achse;
    objekt kreuzp;  // cross of the positive half-axes
    objekt kreuzm;  // and of the negative ones
    float angle;    // degrees per frame
    float step;
    float f;  // z of the projection plane
    float zoom;
    float eyedist;
    unsigned mode;  // which point the movement keys move: 1 P1, 2 P2, 3 the eye
    unsigned dddmode;
    unsigned crosson;
    unsigned info;
    unsigned char key;
    int gdriver;
    int gmode;
    const char* bgi_path;
    int errorcode;
    pc::palettetype pal;
    char str_eyex[10], str_eyey[10], str_eyez[10];
    char str_p1x[10], str_p1y[10], str_p1z[10];
    char str_p2x[10], str_p2y[10], str_p2z[10];
    panel_scratch scratch;
};

// Start-up: initial values, the toroid, graphics mode, palette, pages, axis,
// crosses and rotation. A failed graphics start-up ends the program (status 1).
void start(State* s, const Settings& settings);

// One frame: turn the toroid, draw into the hidden page, show it.
void frame(State* s);

// Reads one key and carries out its command; false after q.
bool command(State* s);

// Returns 0 after q; 1 after a failed graphics start-up.
int viewer_main(const Settings& settings);

}  // namespace wire
