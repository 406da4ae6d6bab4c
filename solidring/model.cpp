// Building the faceted toroid: 12 rows around the ring, 12 faces around the
// tube, each face from two ring angles and two tube angles.
#include "solidring/model.h"

#include <cmath>

namespace solid {

namespace {

constexpr double kPi = 3.141592653589793;

float to_rad(int degrees) { return static_cast<float>(degrees / 180.0 * kPi); }

}  // namespace

void clear_obj(objekt* ob) {
    // Within the capacity whatever number says; a negative number resets
    // nothing (an unsigned count against it would run through all memory).
    for (int i = 0; i <= ob->number && i < kMaxAreas; ++i) {
        for (ring::vektor& v : ob->areas[i].p) v = {0.0f, 0.0f, 0.0f, 1.0f};
        ob->areas[i].c = 0;
    }
}

void define_toroid(objekt* obj) {
    const float r = 50.0f;  // ring centre line
    const float u = 15.0f;  // tube
    const int step1 = 30, step2 = 30;
    constexpr int kAngles = 360 / 30 + 1;  // 0..360 degrees, both ends

    // Every corner once, by ring angle and tube angle: faces that meet take
    // their shared corners from the same entry, so the surface has no gaps.
    ring::vektor corner[kAngles][kAngles];
    for (int n = 0; n < kAngles; ++n) {
        const double irad = to_rad(n * step1);
        const float xbase = static_cast<float>(std::cos(irad) * r);
        const float ybase = static_cast<float>(std::sin(irad) * r);
        for (int m = 0; m < kAngles; ++m) {
            const double iirad = to_rad(m * step2);
            const double s = std::sin(iirad) * u;
            corner[n][m] = {static_cast<float>(s * std::cos(irad) + xbase),
                            static_cast<float>(s * std::sin(irad) + ybase),
                            static_cast<float>(std::cos(iirad) * u), 1.0f};
        }
    }

    // Vertex t lies on tube side index[t] and ring side t / 2; this order
    // makes (V1 - V0) x (V1 - V2) point into the tube.
    const int index[4] = {0, 1, 1, 0};
    int counter = 0;
    for (int i = 0; i <= 360 - step1; i += step1) {
        for (int ii = 0; ii <= 360 - step2; ii += step2) {
            area& a = obj->areas[counter];
            for (int t = 0; t < 4; ++t) a.p[t] = corner[i / step1 + t / 2][ii / step2 + index[t]];
            a.c = counter;
            ++counter;
        }
    }
    obj->number = counter - 1;
}

}  // namespace solid
