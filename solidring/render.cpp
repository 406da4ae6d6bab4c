// Central projection and the depth-ordered painting of the toroid's faces.
#include "solidring/render.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc/graphics.h"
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

// Each distinct corner of the index turned (x, y, z; w is not kept) and put
// on the screen.
struct turned_corners {
    ring::vektor pos[4 * kMaxAreas + 1];  // rotated; one spare for the pairs below
    screen_point s[4 * kMaxAreas + 1];
};

#if defined(__SSE2__)
// Two corners at a time, one in each lane: every operation of the plain
// pass below, in its order, rounded as it rounds.
void turn_corners(const corner_index& ix, const ring::vektor* augpos, const ring::matrix* rotmat,
                  float f, float zoom, turned_corners* t) {
    __m128d m[4][3];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) m[r][c] = _mm_set1_pd(rotmat->m[r][c]);
    const __m128d ex = _mm_set1_pd(augpos->x), ey = _mm_set1_pd(augpos->y), ez = _mm_set1_pd(augpos->z);
    const __m128d ff = _mm_set1_pd(f);
    const __m128 zoom4 = _mm_set1_ps(zoom);
    const __m128d zero = _mm_setzero_pd(), sign = _mm_set1_pd(-0.0);
    const __m128d centre_x = _mm_set1_pd(320.0), centre_y = _mm_set1_pd(200.0);
    const __m128i indefinite = _mm_set1_epi32(INT32_MIN);
    for (int n = 0; n < ix.count; n += 2) {
        const int b = n + 1 < ix.count ? n + 1 : n;  // an odd last corner twice
        const __m128 va = _mm_loadu_ps(&ix.corner[n].x), vb = _mm_loadu_ps(&ix.corner[b].x);
        const __m128 lo = _mm_unpacklo_ps(va, vb);  // xa xb ya yb
        const __m128 hi = _mm_unpackhi_ps(va, vb);  // za zb wa wb
        const __m128d x = _mm_cvtps_pd(lo), y = _mm_cvtps_pd(_mm_movehl_ps(lo, lo));
        const __m128d z = _mm_cvtps_pd(hi), w = _mm_cvtps_pd(_mm_movehl_ps(hi, hi));
        auto turn = [&](int c) {
            const __m128d sum = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(x, m[0][c]), _mm_mul_pd(y, m[1][c])),
                                                      _mm_mul_pd(z, m[2][c])),
                                           _mm_mul_pd(w, m[3][c]));
            return _mm_cvtpd_ps(sum);
        };
        const __m128 tx = turn(0), ty = turn(1), tz = turn(2);  // floats in lanes 0, 1
        const __m128 txy = _mm_unpacklo_ps(tx, ty);             // xa ya xb yb
        _mm_storeu_ps(&t->pos[n].x, _mm_shuffle_ps(txy, tz, _MM_SHUFFLE(1, 0, 1, 0)));
        _mm_storeu_ps(&t->pos[n + 1].x, _mm_shuffle_ps(txy, tz, _MM_SHUFFLE(1, 1, 3, 2)));

        // onto_plane
        const __m128d r = _mm_cvtps_pd(_mm_mul_ps(_mm_movehl_ps(hi, hi), zoom4));
        const __m128d px = _mm_cvtps_pd(tx), py = _mm_cvtps_pd(ty), pz = _mm_cvtps_pd(tz);
        const __m128d d = _mm_sub_pd(ez, pz);
        const __m128d at_eye = _mm_cmpeq_pd(d, zero);
        const __m128d xr = _mm_mul_pd(px, r), yr = _mm_mul_pd(py, r), zr = _mm_mul_pd(pz, r);
        const __m128d fz = _mm_sub_pd(ff, zr);
        const __m128d qx = _mm_div_pd(_mm_mul_pd(fz, _mm_sub_pd(ex, xr)), d);
        const __m128d qy = _mm_div_pd(_mm_mul_pd(fz, _mm_sub_pd(ey, yr)), d);
        const __m128d plane_x = _mm_andnot_pd(at_eye, _mm_cvtps_pd(_mm_cvtpd_ps(_mm_add_pd(xr, qx))));
        const __m128d plane_y = _mm_andnot_pd(at_eye, _mm_cvtps_pd(_mm_cvtpd_ps(_mm_add_pd(yr, qy))));

        // pixel: truncated through 32-bit integers, the sign kept for -0;
        // a value beyond their range (or not finite) the plain way.
        __m128d sx = _mm_add_pd(plane_x, centre_x), sy = _mm_sub_pd(centre_y, plane_y);
        const __m128i ix_ = _mm_cvttpd_epi32(sx), iy = _mm_cvttpd_epi32(sy);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_unpacklo_epi64(ix_, iy), indefinite)) == 0) {
            sx = _mm_or_pd(_mm_cvtepi32_pd(ix_), _mm_and_pd(sx, sign));
            sy = _mm_or_pd(_mm_cvtepi32_pd(iy), _mm_and_pd(sy, sign));
        } else {
            double ox[2], oy[2];
            _mm_storeu_pd(ox, sx);
            _mm_storeu_pd(oy, sy);
            sx = _mm_set_pd(pc::truncate(ox[1]), pc::truncate(ox[0]));
            sy = _mm_set_pd(pc::truncate(oy[1]), pc::truncate(oy[0]));
        }
        _mm_storeu_pd(&t->s[n].x, _mm_unpacklo_pd(sx, sy));
        _mm_storeu_pd(&t->s[n + 1].x, _mm_unpackhi_pd(sx, sy));
    }
}
#else
void turn_corners(const corner_index& ix, const ring::vektor* augpos, const ring::matrix* rotmat,
                  float f, float zoom, turned_corners* t) {
    // In runs of independent corners: the divisions of one overlap those of
    // the next.
    plane_point p[4 * kMaxAreas];
    for (int n = 0; n < ix.count; ++n) {
        const ring::vektor& v = ix.corner[n];
        ring::vekXmat(&v, rotmat, &t->pos[n]);
        p[n] = onto_plane(t->pos[n].x, t->pos[n].y, t->pos[n].z, v.w * zoom, augpos, f);
    }
    for (int n = 0; n < ix.count; ++n) t->s[n] = pixel(p[n]);
}
#endif

#if defined(__SSE2__)
// eye . normal of the face with turned corners p0, p1, p2 (x, y, z in lanes
// 0..2), as face_normal and dotprod give it: the two edges in float, the
// cross product's x and y in one pair of lanes.
float facing(__m128 p0, __m128 p1, __m128 p2, __m128d eye_xy, __m128d eye_z) {
    const __m128 v = _mm_sub_ps(p1, p0), w = _mm_sub_ps(p1, p2);
    const __m128d v01 = _mm_cvtps_pd(v), v2 = _mm_cvtps_pd(_mm_movehl_ps(v, v));
    const __m128d w01 = _mm_cvtps_pd(w), w2 = _mm_cvtps_pd(_mm_movehl_ps(w, w));
    const __m128d a = _mm_mul_pd(_mm_shuffle_pd(v01, v2, 1), _mm_shuffle_pd(w2, w01, 0));  // v1 w2, v2 w0
    const __m128d b = _mm_mul_pd(_mm_shuffle_pd(v2, v01, 0), _mm_shuffle_pd(w01, w2, 1));  // v2 w1, v0 w2
    const __m128d c = _mm_mul_pd(v01, _mm_shuffle_pd(w01, w01, 1));                      // v0 w1, v1 w0
    const __m128d n_xy = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_sub_pd(a, b)));
    const __m128d n_z = _mm_cvtss_sd(n_xy, _mm_cvtsd_ss(_mm_castpd_ps(n_xy), _mm_sub_sd(c, _mm_unpackhi_pd(c, c))));
    const __m128d e_xy = _mm_mul_pd(eye_xy, n_xy);
    const __m128d sum = _mm_add_sd(_mm_add_sd(e_xy, _mm_unpackhi_pd(e_xy, e_xy)), _mm_mul_sd(eye_z, n_z));
    return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_castpd_ps(sum), sum));
}
#endif

// Whether every slot of faces 0..faces-1 names one of the index's corners.
bool slots_in_range(const corner_index& ix, int faces) {
#if defined(__SSE2__)
    // Eight slots a step: a slot beyond the last corner leaves a remainder
    // after the saturating subtraction.
    const __m128i last = _mm_set1_epi16(static_cast<short>(ix.count - 1));
    __m128i beyond = _mm_setzero_si128();
    int j = 0;
    for (; j + 8 <= 4 * faces; j += 8)
        beyond = _mm_or_si128(beyond, _mm_subs_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&ix.slot[j])), last));
    if (j < 4 * faces)  // the four slots of an odd last face
        beyond = _mm_or_si128(beyond, _mm_subs_epu16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&ix.slot[j])), last));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) == 0xFFFF;
#else
    for (int j = 0; j < 4 * faces; ++j)
        if (ix.slot[j] >= ix.count) return false;
    return true;
#endif
}

// Each face's key: its z sum truncated toward zero, held as a double.
void keys(const float* zsum, int faces, double* key) {
    int i = 0;
#if defined(__SSE2__)
    // Four a step: truncated through 32-bit integers with the sign kept for
    // -0, where a float has a fraction at all (below 2^23).
    const __m128 sign = _mm_set1_ps(-0.0f), whole = _mm_set1_ps(0x1p23f);
    for (; i + 4 <= faces; i += 4) {
        const __m128 z = _mm_loadu_ps(&zsum[i]);
        const __m128 fraction = _mm_cmplt_ps(_mm_andnot_ps(sign, z), whole);  // false for NaN
        const __m128 t = _mm_or_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(z)), _mm_and_ps(z, sign));
        const __m128 k = _mm_or_ps(_mm_and_ps(fraction, t), _mm_andnot_ps(fraction, z));
        _mm_storeu_pd(&key[i], _mm_cvtps_pd(k));
        _mm_storeu_pd(&key[i + 2], _mm_cvtps_pd(_mm_movehl_ps(k, k)));
    }
#endif
    for (; i < faces; ++i) key[i] = std::trunc(static_cast<double>(zsum[i]));
}

// Measures faces 0..faces-1 through the corner index, checking as it goes
// that every corner names a distinct corner with its bits. False when the
// index does not fit the faces; what was written then is of no use.
bool measure_indexed(objekt* ob, int faces, const ring::vektor* augpos, const ring::matrix* rotmat,
                     float f, float zoom) {
    const corner_index& ix = ob->corners;
    if (ix.count < 1 || ix.count > 4 * faces) return false;
    turned_corners t;
    turn_corners(ix, augpos, rotmat, f, zoom, &t);

    if (!slots_in_range(ix, faces)) return false;
    float zsum[kMaxAreas];
#if defined(__SSE2__)
    const __m128d eye_xy = _mm_set_pd(augpos->y, augpos->x), eye_z = _mm_set_sd(augpos->z);
    __m128i same = _mm_set1_epi32(-1);
    auto load = [](const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); };
#else
    bool fits = true;
#endif
    for (int i = 0; i < faces; ++i) {
        const uint16_t* slot = &ix.slot[4 * i];
        const ring::vektor* p = ob->areas[i].p;
        double* xy = ob->areapoints[i];
#if defined(__SSE2__)
        // A corner's three records (its bits, turned, pixel) lie at one byte
        // offset from three bases.
        static_assert(sizeof(ring::vektor) == 16 && sizeof(screen_point) == 16);
        const size_t o0 = size_t{slot[0]} * 16, o1 = size_t{slot[1]} * 16;
        const size_t o2 = size_t{slot[2]} * 16, o3 = size_t{slot[3]} * 16;
        const char* bits = reinterpret_cast<const char*>(ix.corner);
        const char* turned = reinterpret_cast<const char*>(t.pos);
        const char* screen = reinterpret_cast<const char*>(t.s);
        auto check_and_copy = [&](int k, size_t o) {
            same = _mm_and_si128(same, _mm_cmpeq_epi32(load(&p[k]), load(bits + o)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(xy + 2 * k), load(screen + o));
        };
        check_and_copy(0, o0);
        check_and_copy(1, o1);
        check_and_copy(2, o2);
        check_and_copy(3, o3);
        auto corner = [&](size_t o) { return _mm_loadu_ps(reinterpret_cast<const float*>(turned + o)); };
        ob->draw_it[i] = facing(corner(o0), corner(o1), corner(o2), eye_xy, eye_z);
        auto z = [&](size_t o) { return reinterpret_cast<const float*>(turned + o)[2]; };
        zsum[i] = 0.0f + z(o0) + z(o1) + z(o2) + z(o3);
#else
        const unsigned n0 = slot[0], n1 = slot[1], n2 = slot[2], n3 = slot[3];
        fits &= same_bits(p[0], ix.corner[n0]) & same_bits(p[1], ix.corner[n1]) &
                same_bits(p[2], ix.corner[n2]) & same_bits(p[3], ix.corner[n3]);
        const unsigned n[4] = {n0, n1, n2, n3};
        for (int k = 0; k < 4; ++k) {
            xy[2 * k] = t.s[n[k]].x;
            xy[2 * k + 1] = t.s[n[k]].y;
        }
        ring::vektor normal{0.0f, 0.0f, 0.0f, 0.0f};
        face_normal(&t.pos[n0].x, &t.pos[n1].x, &t.pos[n2].x, &normal);
        // The eye as a vector from the origin, not from the face.
        ob->draw_it[i] = dotprod(augpos, &normal);
        zsum[i] = 0.0f + t.pos[n0].z + t.pos[n1].z + t.pos[n2].z + t.pos[n3].z;
#endif
    }
    keys(zsum, faces, ob->zbuffer);
#if defined(__SSE2__)
    return _mm_movemask_epi8(same) == 0xFFFF;
#else
    return fits;
#endif
}

}  // namespace

void measure_faces(objekt* ob, const ring::vektor* augpos, const ring::matrix* rotmat, float f,
                   float zoom) {
    const int faces = last_face(ob) + 1;
    if (faces <= 0) return;
    // An index left from other faces (a model built anew or edited) is found
    // out on the way; the frame is then measured again with a new one.
    if (measure_indexed(ob, faces, augpos, rotmat, f, zoom)) return;
    build_index(ob, faces);
    measure_indexed(ob, faces, augpos, rotmat, f, zoom);  // fits: just built from these faces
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
