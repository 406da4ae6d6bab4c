// Central and stereo projection of wire objects onto the active page.
#include "wirering/projection.h"

#include <cmath>

#include "pc/graphics.h"

namespace wire {

namespace {

// Plane point to pixel. Kept in double and only truncated: a point close to
// the eye's plane lands far off the page (or at infinity), and the layer cuts
// or drops such lines itself.
void plane_line(float x1, float y1, float x2, float y2) {
    pc::line(std::trunc(x1 + 320.0), std::trunc(175.0 - y1), std::trunc(x2 + 320.0),
             std::trunc(175.0 - y2));
}

}  // namespace

void project(const objekt* ob, const ring::vektor* augpos, float f, float zoom) {
    // Where the pen stands, in plane units. Only used for a line whose
    // predecessors were all skipped; then it starts at the plane's origin.
    float ax = 0.0f;
    float ay = 0.0f;
    for (unsigned i = 0; i <= static_cast<unsigned>(ob->number); ++i) {
        const col_point& pt = ob->point[i];
        const float r = pt.p.w * zoom;
        const float qx = pt.p.x * r;  // the scaled point, world space
        const float qy = pt.p.y * r;
        const float qz = pt.p.z * r;
        const float d = augpos->z - qz;
        if (d == 0.0f) continue;  // the sight line never meets the plane
        const float x = qx + (f - qz) * (augpos->x - qx) / d;
        const float y = qy + (f - qz) * (augpos->y - qy) / d;
        if (i > 0 && pt.c > 0) {
            pc::setcolor(pt.c);
            plane_line(ax, ay, x, y);
        }
        ax = x;
        ay = y;
    }
}

void ddd_project(const objekt* ob, const ring::vektor* augpos, float f, float zoom, float dx) {
    float ax1 = 0.0f;  // the pen of each eye, plane units
    float ay1 = 0.0f;
    float ax2 = 0.0f;
    float ay2 = 0.0f;
    for (unsigned i = 0; i <= static_cast<unsigned>(ob->number); ++i) {
        const col_point& pt = ob->point[i];
        const float r = pt.p.w * zoom;
        const float qx = pt.p.x * r;
        const float qy = pt.p.y * r;
        const float qz = pt.p.z * r;
        const float d = augpos->z - qz;  // both eyes share z
        if (d == 0.0f) continue;
        const float x1 = qx + (f - qz) * (augpos->x - qx) / d;
        const float y1 = qy + (f - qz) * (augpos->y - qy) / d;
        const float x2 = qx + ((augpos->x + dx) - qx) * (f - qz) / d;
        const float y2 = y1;
        if (i > 0 && pt.c > 0) {
            pc::setcolor(kFirstEyeColour);
            plane_line(ax1, ay1, x1, y1);
            pc::setcolor(kSecondEyeColour);
            plane_line(ax2, ay2, x2, y2);
        }
        ax1 = x1;
        ay1 = y1;
        ax2 = x2;
        ay2 = y2;
    }
}

}  // namespace wire
