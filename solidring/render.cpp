// Central projection and the depth-ordered painting of the toroid's faces.
#include "solidring/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "pc/graphics.h"
#include "solidring/surface.h"

namespace solid {

namespace {

// Narrowing a double beyond float's range gives infinity under IEEE 754.
static_assert(std::numeric_limits<float>::is_iec559);

int last_face(const objekt* ob) { return std::min(ob->number, kMaxAreas - 1); }

// World point (x, y, z), scaled by r, onto the plane at distance f from the
// eye e; the result is in pixels with the plane's origin at (320, 200).
screen_point place(float x, float y, float z, float r, const ring::vektor* e, float f) {
    const double d = static_cast<double>(e->z) - z;  // the point's z unscaled
    if (d == 0.0) return {320.0, 200.0};
    const double xr = static_cast<double>(x) * r;
    const double yr = static_cast<double>(y) * r;
    const double zr = static_cast<double>(z) * r;
    const float px = static_cast<float>(xr + (f - zr) * (e->x - xr) / d);  // plane space
    const float py = static_cast<float>(yr + (f - zr) * (e->y - yr) / d);
    return {pc::truncate(px + 320.0), pc::truncate(200.0 - py)};
}

}  // namespace

screen_point calc(const ring::vektor* pos, const ring::vektor* augpos, float r, float f) {
    return place(pos->x, pos->y, pos->z, r, augpos, f);
}

void measure_faces(objekt* ob, const ring::vektor* augpos, const ring::matrix* rotmat, float f,
                   float zoom) {
    struct Corner {
        ring::vektor pos;  // rotated
        screen_point s;
    };
    Corner last[4];  // the face before's corners
    for (int i = 0; i <= last_face(ob); ++i) {
        const area& a = ob->areas[i];
        Corner c[4];
        for (int k = 0; k < 4; ++k) {
            // Neighbours along the tube meet with corners 0 and 3 on the face
            // before's 1 and 2: a corner of the same bits turns and projects
            // to the same values, so it is taken over, not done again.
            const int shared = k == 0 ? 1 : k == 3 ? 2 : -1;
            if (i > 0 && shared >= 0 && std::memcmp(&a.p[k], &ob->areas[i - 1].p[shared], sizeof a.p[k]) == 0) {
                c[k] = last[shared];
                continue;
            }
            ring::vekXmat(&a.p[k], rotmat, &c[k].pos);
            const float r = a.p[k].w * zoom;
            c[k].s = place(c[k].pos.x, c[k].pos.y, c[k].pos.z, r, augpos, f);
        }
        ring::matrix points{};  // rotated corners, one per row
        float zsum = 0.0f;
        for (int k = 0; k < 4; ++k) {
            points.m[k][0] = c[k].pos.x;
            points.m[k][1] = c[k].pos.y;
            points.m[k][2] = c[k].pos.z;
            zsum += c[k].pos.z;
            ob->areapoints[i][2 * k] = c[k].s.x;
            ob->areapoints[i][2 * k + 1] = c[k].s.y;
            last[k] = c[k];
        }
        ring::vektor n{0.0f, 0.0f, 0.0f, 0.0f};
        norm_vektor(&points, &n);
        // The eye as a vector from the origin, not from the face.
        ob->draw_it[i] = dotprod(augpos, &n);
        ob->zbuffer[i] = std::trunc(static_cast<double>(zsum));
    }
}

int key_colour(double key, double min, double max) {
    if (!(max > min)) return 15;  // one key for the whole frame: the top of the scale
    const double c = (key - min) * 15.0 / (max - min);
    if (std::isnan(c)) return key == max ? 15 : 0;  // keys at infinity
    if (c <= 0.0) return 0;
    if (c >= 15.0) return 15;
    return static_cast<int>(c);
}

void order_faces(const objekt* ob, paint_list* list) {
    const double* key = ob->zbuffer;
    double min = std::numeric_limits<double>::infinity();
    double max = -min;
    int count = 0;
    for (int i = 0; i <= last_face(ob); ++i) {
        if (std::isnan(key[i])) continue;
        // Every face spans the colour scale, also one that is not drawn.
        min = std::min(min, key[i]);
        max = std::max(max, key[i]);
        if (ob->draw_it[i] >= 0.0f) list->face[count++] = static_cast<uint8_t>(i);
    }
    // Key, then index: a total order, so the unstable sort gives the one
    // order that a sweep over the key levels would paint.
    std::sort(list->face, list->face + count, [key](uint8_t a, uint8_t b) {
        return key[a] < key[b] || (key[a] == key[b] && a < b);
    });
    for (int n = 0; n < count; ++n)
        list->color[n] = static_cast<uint8_t>(key_colour(key[list->face[n]], min, max));
    list->count = count;
    list->min = min;
    list->max = max;
}

void project(objekt* ob, const ring::vektor* augpos, const ring::matrix* rotmat, float f,
             float zoom) {
    measure_faces(ob, augpos, rotmat, f, zoom);
    paint_list list;
    order_faces(ob, &list);
    for (int n = 0; n < list.count; ++n) {
        // Outline and fill in one colour: the faces show no edges.
        pc::setcolor(list.color[n]);
        pc::setfillstyle(1, list.color[n]);
        pc::fillpoly(4, ob->areapoints[list.face[n]]);
    }
}

}  // namespace solid
