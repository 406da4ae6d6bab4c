// Wire objects: resetting, copying, the axis and the wire toroid.
#include "wirering/model.h"

#include <cmath>

namespace wire {

namespace {

constexpr double kPi = 3.141592653589793;

// Sine and cosine of whole degrees, taken in double and kept as float.
float sin_deg(unsigned deg) { return static_cast<float>(std::sin(deg / 180.0 * kPi)); }
float cos_deg(unsigned deg) { return static_cast<float>(std::cos(deg / 180.0 * kPi)); }

}  // namespace

void clear_obj(objekt* ob, int16_t cl) {
    for (unsigned i = 0; i <= static_cast<unsigned>(ob->number); ++i) {
        ob->point[i].p = {0.0f, 0.0f, 0.0f, 1.0f};
        ob->point[i].c = cl;
    }
}

void copy_point(col_point* p1, const col_point* p2) {
    p1->p = p2->p;
    p1->c = p2->c;
}

void create_axis(ring::vektor p1, ring::vektor p2, objekt* achse) {
    achse->number = 1;
    achse->point[0].p = p1;
    achse->point[0].c = kPenAxis;
    achse->point[1].p = p2;
    achse->point[1].c = kPenAxis;
}

void define_toroid(objekt* obj, unsigned sections) {
    const float rx = 30.0f;  // centre line's semi-axes, model units
    const float ry = 30.0f;
    const float r = 10.0f;   // tube radius
    const unsigned sections1 = sections;  // tube rings around the centre line
    const unsigned sections2 = sections;  // segments per tube ring
    const unsigned step1 = 360 / sections1;
    const unsigned step2 = 360 / sections2;
    unsigned counter = 0;

    for (unsigned phi = 0; phi < 360; phi += step1) {
        const float phisin = sin_deg(phi);
        const float phicos = cos_deg(phi);
        const float phisin2 = sin_deg(phi + step1);
        const float phicos2 = cos_deg(phi + step1);
        // teta runs to 360 inclusive so that each tube ring closes.
        for (unsigned teta = 0; teta < 360 + step2; teta += step2) {
            const float verwin = static_cast<float>(teta / 180.0 * kPi);
            const float tetasin = static_cast<float>(std::sin(verwin));
            const float tetacos = static_cast<float>(std::cos(verwin));
            const float ex = rx + r * tetasin;  // the tube point's reach in x and y
            const float ey = ry + r * tetasin;
            const ring::vektor a = {phicos * ex, phisin * ey, r * tetacos, 1.0f};
            const ring::vektor b = {phicos2 * ex, phisin2 * ey, r * tetacos, 1.0f};
            // Ring segment to A, the line across to the next ring, back to A.
            obj->point[counter] = {a, teta == 0 ? kPenMove : kPenToroid};
            obj->point[counter + 1] = {b, kPenToroid};
            obj->point[counter + 2] = {a, kPenMove};
            counter += 3;
        }
    }
    // The last move back lies outside the object.
    obj->number = static_cast<int16_t>(counter - 2);
}

}  // namespace wire
