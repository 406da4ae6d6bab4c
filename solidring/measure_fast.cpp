// The corner-index pass of the shaded renderer in SSE2 lanes: the same
// values, to the bit, as the plain pass in render.cpp.
#include "solidring/measure_fast.h"

#if RING_MEASURE_FAST
#include <emmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "pc/page.h"

namespace solid {

namespace {

// Each distinct corner of the index turned (x, y, z; w is not kept) and put
// on the screen.
struct turned_corners {
    ring::vektor pos[4 * kMaxAreas + 1];  // rotated; one spare for the pairs below
    screen_point s[4 * kMaxAreas + 1];
};

// Two corners at a time, one in each lane: every operation of the plain
// turn (vekXmat), projection (onto_plane) and truncation (pixel), in their
// order, rounded as they round.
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

        // Onto the plane, as onto_plane puts a point there.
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
        const __m128i int_x = _mm_cvttpd_epi32(sx), int_y = _mm_cvttpd_epi32(sy);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_unpacklo_epi64(int_x, int_y), indefinite)) == 0) {
            sx = _mm_or_pd(_mm_cvtepi32_pd(int_x), _mm_and_pd(sx, sign));
            sy = _mm_or_pd(_mm_cvtepi32_pd(int_y), _mm_and_pd(sy, sign));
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

// eye . normal of the face with turned corners p0, p1, p2 (x, y, z in lanes
// 0..2), as norm_vektor and dotprod give it: the two edges in float, the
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

// Whether every slot of faces 0..faces-1 names one of the index's corners.
bool slots_in_range(const corner_index& ix, int faces) {
    // Eight slots a step: a slot beyond the last corner leaves a remainder
    // after the saturating subtraction.
    const __m128i last = _mm_set1_epi16(static_cast<short>(ix.count - 1));
    __m128i beyond = _mm_setzero_si128();
    int j = 0;
    auto at = [&ix](int from) { return reinterpret_cast<const __m128i*>(&ix.slot[from]); };
    for (; j + 8 <= 4 * faces; j += 8) beyond = _mm_or_si128(beyond, _mm_subs_epu16(_mm_loadu_si128(at(j)), last));
    if (j < 4 * faces)  // the four slots of an odd last face
        beyond = _mm_or_si128(beyond, _mm_subs_epu16(_mm_loadl_epi64(at(j)), last));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) == 0xFFFF;
}

// Each face's key: its z sum truncated toward zero, held as a double.
void keys(const float* zsum, int faces, double* key) {
    int i = 0;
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
    for (; i < faces; ++i) key[i] = std::trunc(static_cast<double>(zsum[i]));
}

}  // namespace

bool measure_indexed_fast(objekt* ob, int faces, const ring::vektor* augpos, const ring::matrix* rotmat,
                     float f, float zoom) {
    const corner_index& ix = ob->corners;
    if (ix.count < 1 || ix.count > 4 * faces) return false;
    turned_corners t;
    turn_corners(ix, augpos, rotmat, f, zoom, &t);

    if (!slots_in_range(ix, faces)) return false;
    float zsum[kMaxAreas];
    const __m128d eye_xy = _mm_set_pd(augpos->y, augpos->x), eye_z = _mm_set_sd(augpos->z);
    __m128i same = _mm_set1_epi32(-1);
    auto load = [](const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); };
    for (int i = 0; i < faces; ++i) {
        const uint16_t* slot = &ix.slot[4 * i];
        const ring::vektor* p = ob->areas[i].p;
        double* xy = ob->areapoints[i];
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
    }
    keys(zsum, faces, ob->zbuffer);
    return _mm_movemask_epi8(same) == 0xFFFF;
}

}  // namespace solid

#endif
