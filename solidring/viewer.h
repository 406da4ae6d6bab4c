// The shaded viewer: its state, start-up, frame and commands, and the loop
// that runs them from start-up to quit.
#pragma once

#include <cstdint>

#include "core/geometry.h"
#include "pc/graphics.h"
#include "solidring/model.h"

namespace solid {

// The whole state of a run, start-up to quit. Nothing is allocated.
struct State {
    unsigned pagenum;  // the page drawn into; the other one is on view
    unsigned mode;     // 1 moves P1, 2 moves P2, 3 the eye
    unsigned info;
    unsigned axis;
    float zoom;
    float f;
    int16_t step;
    int16_t angle;
    int now_angle;  // -359..359
    unsigned char key;
    ring::vektor augen;
    ring::vektor p1;
    ring::vektor p2;
    screen_point axp1;  // the axis line's ends in the current frame
    screen_point axp2;
    objekt obj;
    ring::matrix rotmat;
    int gdriver;
    int gmode;
    int errorcode;
    pc::palettetype pal;
    const char* bgi_path;
};

// Start-up: initial values, graphics mode, help page, colour ramp, toroid,
// eye, pages and axis. False when the graphics mode could not be started
// (after the message and a key).
bool start(State* s);

// One frame: turn the toroid to the next angle, draw it into the hidden page,
// show it.
void frame(State* s);

// Reads one key and carries out its command; false after q.
bool command(State* s);

// Returns 0 after q; 1 after a failed graphics start-up.
int viewer_main();

}  // namespace solid
