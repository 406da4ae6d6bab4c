// Central projection and the depth-ordered painting of the toroid's faces.
#include "solidring/render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "pc/graphics.h"
#include "pc/isa.h"
#include "solidring/measure_fast.h"
#include "solidring/surface.h"

namespace solid {

namespace {

// Narrowing a double beyond float's range gives infinity under IEEE 754.
static_assert(std::numeric_limits<float>::is_iec559);

int last_face(const objekt* ob) { return std::min(ob->number, kMaxAreas - 1); }

// World point (x, y, z), scaled by r, onto the plane at distance f from the
// eye e, in plane space; a point level with the eye goes to the origin.
struct plane_point {
    float x, y;
};
plane_point onto_plane(float x, float y, float z, float r, const ring::vektor* e, float f) {
    const double d = static_cast<double>(e->z) - z;  // the point's z unscaled
    if (d == 0.0) return {0.0f, 0.0f};
    const double xr = static_cast<double>(x) * r;
    const double yr = static_cast<double>(y) * r;
    const double zr = static_cast<double>(z) * r;
    return {static_cast<float>(xr + (f - zr) * (e->x - xr) / d),
            static_cast<float>(yr + (f - zr) * (e->y - yr) / d)};
}

// The pixel of a plane point, with the plane's origin at (320, 200).
screen_point pixel(plane_point p) { return {pc::truncate(p.x + 320.0), pc::truncate(200.0 - p.y)}; }

}  // namespace

screen_point calc(const ring::vektor* pos, const ring::vektor* augpos, float r, float f) {
    return pixel(onto_plane(pos->x, pos->y, pos->z, r, augpos, f));
}

namespace {

// Stored corners compare as bits: equal bits turn and project to equal
// values, whatever they mean (-0 and 0 differ, a NaN matches itself).
bool same_bits(const ring::vektor& a, const ring::vektor& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The corners of faces 0..faces-1 grouped by their bits, in the order they
// first occur.
void build_index(objekt* ob, int faces) {
    corner_index& ix = ob->corners;
    constexpr int kBits = 11;  // a table at least twice the most corners
    static_assert((1 << kBits) >= 2 * 4 * kMaxAreas);
    uint16_t table[1 << kBits] = {};  // distinct corner + 1; 0 is empty
    ix.count = 0;
    for (int j = 0; j < 4 * faces; ++j) {
        const ring::vektor& v = ob->areas[j / 4].p[j % 4];
        uint64_t half[2];
        static_assert(sizeof half == sizeof v);
        std::memcpy(half, &v, sizeof half);
        uint64_t h = (half[0] ^ (half[1] * 0x9E3779B97F4A7C15u)) * 0xFF51AFD7ED558CCDu;
        for (h >>= 64 - kBits;; h = (h + 1) & ((1 << kBits) - 1)) {
            if (table[h] == 0) {
                ix.corner[ix.count] = v;
                table[h] = static_cast<uint16_t>(++ix.count);
                ix.slot[j] = static_cast<uint16_t>(ix.count - 1);
                break;
            }
            const int n = table[h] - 1;
            if (same_bits(v, ix.corner[n])) {
                ix.slot[j] = static_cast<uint16_t>(n);
                break;
            }
        }
    }
}

// Measures faces 0..faces-1 through the corner index, checking as it goes
// that every corner names a distinct corner with its bits. False when the
// index does not fit the faces; what was written then is of no use.
bool measure_indexed(objekt* ob, int faces, const ring::vektor* augpos, const ring::matrix* rotmat,
                     float f, float zoom) {
    const corner_index& ix = ob->corners;
    if (ix.count < 1 || ix.count > 4 * faces) return false;

    // Each distinct corner turned and projected once, in runs of independent
    // corners: the divisions of one overlap those of the next.
    ring::vektor pos[4 * kMaxAreas];  // rotated
    plane_point p[4 * kMaxAreas];
    screen_point s[4 * kMaxAreas];
    for (int n = 0; n < ix.count; ++n) {
        const ring::vektor& v = ix.corner[n];
        ring::vekXmat(&v, rotmat, &pos[n]);
        p[n] = onto_plane(pos[n].x, pos[n].y, pos[n].z, v.w * zoom, augpos, f);
    }
    for (int n = 0; n < ix.count; ++n) s[n] = pixel(p[n]);

    bool fits = true;
    for (int i = 0; i < faces; ++i) {
        ring::matrix points{};  // rotated corners, one per row
        float zsum = 0.0f;
        for (int k = 0; k < 4; ++k) {
            const int n = ix.slot[4 * i + k];
            if (n >= ix.count) return false;
            fits &= same_bits(ob->areas[i].p[k], ix.corner[n]);
            points.m[k][0] = pos[n].x;
            points.m[k][1] = pos[n].y;
            points.m[k][2] = pos[n].z;
            zsum += pos[n].z;
            ob->areapoints[i][2 * k] = s[n].x;
            ob->areapoints[i][2 * k + 1] = s[n].y;
        }
        ring::vektor n{0.0f, 0.0f, 0.0f, 0.0f};
        norm_vektor(&points, &n);
        // The eye as a vector from the origin, not from the face.
        ob->draw_it[i] = dotprod(augpos, &n);
        ob->zbuffer[i] = std::trunc(static_cast<double>(zsum));
    }
    return fits;
}

}  // namespace

namespace {

using indexed_pass = bool (*)(objekt*, int, const ring::vektor*, const ring::matrix*, float, float);

void measure_with(indexed_pass measure, objekt* ob, const ring::vektor* augpos, const ring::matrix* rotmat,
                  float f, float zoom) {
    const int faces = last_face(ob) + 1;
    if (faces <= 0) return;
    // An index left from other faces (a model built anew or edited) is found
    // out on the way; the frame is then measured again with a new one.
    if (measure(ob, faces, augpos, rotmat, f, zoom)) return;
    build_index(ob, faces);
    measure(ob, faces, augpos, rotmat, f, zoom);  // fits: just built from these faces
}

}  // namespace

void measure_faces(objekt* ob, const ring::vektor* augpos, const ring::matrix* rotmat, float f,
                   float zoom) {
#if RING_MEASURE_FAST
    if (pc::isa_allows(pc::Isa::sse2)) {
        measure_with(measure_indexed_fast, ob, augpos, rotmat, f, zoom);
        return;
    }
#endif
    measure_with(measure_indexed, ob, augpos, rotmat, f, zoom);
}

void measure_faces_plain(objekt* ob, const ring::vektor* augpos, const ring::matrix* rotmat, float f,
                         float zoom) {
    measure_with(measure_indexed, ob, augpos, rotmat, f, zoom);
}

int key_colour(double key, double min, double max) {
    if (!(max > min)) return 15;  // one key for the whole frame: the top of the scale
    const double c = (key - min) * 15.0 / (max - min);
    if (std::isnan(c)) return key == max ? 15 : 0;  // keys at infinity
    if (c <= 0.0) return 0;
    if (c >= 15.0) return 15;
    return static_cast<int>(c);
}

namespace {

// A stable counting sort of faces, given in index order, by key: the order
// of key, then index. For keys that are whole numbers within kSpan - 1 of
// low_key, the smallest, as in every frame of a turned model; false, with
// faces untouched, where a key is not such.
constexpr int kSpan = 1024;
bool order_by_counting(const double* key, double low_key, uint8_t* faces, int count) {
    if (!(low_key > -0x1p52 && low_key < 0x1p52)) return false;
    const int64_t low = static_cast<int64_t>(low_key);
    int16_t bucket[kMaxAreas];
    int16_t start[kSpan + 1];  // the first place of each key, then the next free one
    start[0] = 0;
    int top = 0;  // start[0..top] in use
    for (int n = 0; n < count; ++n) {
        const double k = key[faces[n]];
        if (!(k - low_key < kSpan - 1)) return false;  // also an infinite key
        const int64_t whole = static_cast<int64_t>(k);
        const int64_t b = whole - low;
        if (static_cast<double>(whole) != k || b < 0 || b >= kSpan) return false;
        bucket[n] = static_cast<int16_t>(b);
        if (b + 1 > top) {
            std::fill(start + top + 1, start + b + 2, int16_t{0});
            top = static_cast<int>(b) + 1;
        }
        ++start[b + 1];
    }
    for (int b = 1; b <= top; ++b) start[b] = static_cast<int16_t>(start[b] + start[b - 1]);
    uint8_t sorted[kMaxAreas];
    for (int n = 0; n < count; ++n) sorted[start[bucket[n]]++] = faces[n];
    std::copy(sorted, sorted + count, faces);
    return true;
}

}  // namespace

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
    if (!order_by_counting(key, min, list->face, count))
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
