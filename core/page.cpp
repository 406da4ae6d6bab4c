// Drawing on a page: exact integer lines and polygons, cut at the page's
// edges, with far-off coordinates first cut in floating point.
#include "page.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pc {

namespace {

constexpr int W = kPageWidth;
constexpr int H = kPageHeight;

// Coordinates up to this size are drawn with exact 64-bit integer
// arithmetic (products of two deltas stay below 2^62).
constexpr double kExact = 536870912.0;  // 2^29
// Far-off geometry is first cut to this margin around the page.
constexpr long double kMargin = 1048576.0L;  // 2^20

bool finite(coord v) { return std::isfinite(v); }

void plot(Page* page, long long x, long long y, uint8_t color) {
    if (x >= 0 && x < W && y >= 0 && y < H) page->px[y][x] = color;
}

void hspan(Page* page, long long y, long long x0, long long x1, uint8_t color) {
    if (y < 0 || y >= H) return;
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::max(x0, 0LL);
    x1 = std::min(x1, static_cast<long long>(W - 1));
    if (x0 <= x1) std::memset(&page->px[y][x0], color, static_cast<size_t>(x1 - x0 + 1));
}

// Bresenham between integer ends: along the major axis the minor
// coordinate is the exact ratio rounded half up, walked from the end with
// the smaller major coordinate (so a line and its reverse are the same
// pixels), starting at the first step on the page.
void int_line(Page* page, long long x1, long long y1, long long x2, long long y2, uint8_t color) {
    const long long adx = x2 > x1 ? x2 - x1 : x1 - x2;
    const long long ady = y2 > y1 ? y2 - y1 : y1 - y2;
    const bool xmajor = adx >= ady;
    // Major axis u (page extent ulen), minor axis v (extent vlen).
    long long u1 = xmajor ? x1 : y1, v1 = xmajor ? y1 : x1;
    long long u2 = xmajor ? x2 : y2, v2 = xmajor ? y2 : x2;
    const long long ulen = xmajor ? W : H, vlen = xmajor ? H : W;
    if (u1 > u2) {
        std::swap(u1, u2);
        std::swap(v1, v2);
    }
    const long long du = u2 - u1;
    const long long dv = v2 > v1 ? v2 - v1 : v1 - v2;
    const long long sv = v2 >= v1 ? 1 : -1;
    const long long ustart = std::max(u1, 0LL);
    const long long uend = std::min(u2, ulen - 1);
    if (ustart > uend) return;
    if (du == 0) {  // a single point
        plot(page, x1, y1, color);
        return;
    }
    const long long den = 2 * du;
    const long long num = 2 * (ustart - u1) * dv + du;
    long long q = num / den;
    long long r = num % den;
    for (long long u = ustart; u <= uend; ++u) {
        const long long v = v1 + sv * q;
        if (v >= 0 && v < vlen) {
            if (xmajor)
                page->px[v][u] = color;
            else
                page->px[u][v] = color;
        } else if ((sv > 0 && v >= vlen) || (sv < 0 && v < 0)) {
            break;  // moving away from the page for good
        }
        r += 2 * dv;
        if (r >= den) {
            r -= den;
            ++q;
        }
    }
}

struct Pt {
    long double x, y;
};

// Point at parameter t on a..b, computed from the nearer end so that a far
// end does not swamp the result.
Pt lerp(const Pt& a, const Pt& b, long double t_from_a, long double t_from_b) {
    if (t_from_a <= 0.5L) return {a.x + t_from_a * (b.x - a.x), a.y + t_from_a * (b.y - a.y)};
    return {b.x + t_from_b * (a.x - b.x), b.y + t_from_b * (a.y - b.y)};
}

long long to_int(long double v) {
    const long double lim = kMargin * 2;
    return static_cast<long long>(std::llround(std::clamp(v, -lim, lim)));
}

// Liang-Barsky against the page with a margin; false when nothing is left.
bool cut_far_line(Pt a, Pt b, long long out[4]) {
    const long double lo[2] = {-kMargin, -kMargin};
    const long double hi[2] = {W + kMargin, H + kMargin};
    long double t0 = 0, t1 = 1;  // kept range, measured from a
    long double s0 = 1, s1 = 0;  // the same ends measured from b (1 - t), exactly
    const long double pa[2] = {a.x, a.y}, pb[2] = {b.x, b.y};
    for (int k = 0; k < 2; ++k) {
        const long double d = pb[k] - pa[k];
        if (d == 0) {
            if (pa[k] < lo[k] || pa[k] > hi[k]) return false;
            continue;
        }
        for (const long double edge : {lo[k], hi[k]}) {
            const long double t = (edge - pa[k]) / d;
            const long double s = (pb[k] - edge) / d;
            const bool entering = (edge == lo[k]) == (d > 0);
            if (entering) {
                if (t > t0) t0 = t, s0 = s;
            } else {
                if (t < t1) t1 = t, s1 = s;
            }
        }
    }
    if (t0 > t1) return false;
    const Pt c0 = lerp(a, b, t0, s0);
    const Pt c1 = lerp(a, b, t1, s1);
    out[0] = to_int(c0.x);
    out[1] = to_int(c0.y);
    out[2] = to_int(c1.x);
    out[3] = to_int(c1.y);
    return true;
}

bool all_exact(const coord* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= kExact)) return false;
    return true;
}

// An edge crossing of a scanline at x = whole + frac / den, 0 <= frac < den.
struct Crossing {
    long long whole, frac, den;
    bool operator<(const Crossing& o) const {
        if (whole != o.whole) return whole < o.whole;
        return frac * o.den < o.frac * den;
    }
};

long long floor_div(long long a, long long b) {  // b > 0
    long long q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}

// Even-odd scanline fill of a polygon with integer vertices in exact range.
void fill_int(Page* page, int n, const long long* xs, const long long* ys, uint8_t color) {
    long long ymin = ys[0], ymax = ys[0];
    for (int i = 1; i < n; ++i) {
        ymin = std::min(ymin, ys[i]);
        ymax = std::max(ymax, ys[i]);
    }
    ymin = std::max(ymin, 0LL);
    ymax = std::min(ymax, static_cast<long long>(H - 1));
    constexpr int kMaxCross = 16;
    Crossing cross[kMaxCross];
    for (long long y = ymin; y <= ymax; ++y) {
        int nc = 0;
        for (int i = 0; i < n && nc < kMaxCross; ++i) {
            const int j = (i + 1) % n;
            long long xa = xs[i], ya = ys[i], xb = xs[j], yb = ys[j];
            if (ya == yb) continue;
            if (ya > yb) {
                std::swap(xa, xb);
                std::swap(ya, yb);
            }
            if (y < ya || y >= yb) continue;  // an edge owns its upper end
            const long long den = yb - ya;
            const long long num = (y - ya) * (xb - xa);
            const long long q = floor_div(num, den);
            cross[nc++] = {xa + q, num - q * den, den};
        }
        std::sort(cross, cross + nc);
        for (int k = 0; k + 1 < nc; k += 2) {
            // Pixels whose centre lies within [left, right].
            const long long x0 = cross[k].whole + (cross[k].frac != 0 ? 1 : 0);
            const long long x1 = cross[k + 1].whole;
            if (x0 <= x1) hspan(page, y, x0, x1, color);
        }
    }
}

}  // namespace

void page_clear(Page* page, uint8_t color) { std::memset(page->px, color, sizeof page->px); }

void page_line(Page* page, coord x1, coord y1, coord x2, coord y2, uint8_t color) {
    coord v[4] = {x1, y1, x2, y2};
    for (coord& c : v) {
        if (!finite(c)) return;
        c = std::trunc(c);
    }
    if (all_exact(v, 4)) {
        int_line(page, static_cast<long long>(v[0]), static_cast<long long>(v[1]),
                 static_cast<long long>(v[2]), static_cast<long long>(v[3]), color);
        return;
    }
    long long cut[4];
    if (cut_far_line({v[0], v[1]}, {v[2], v[3]}, cut))
        int_line(page, cut[0], cut[1], cut[2], cut[3], color);
}

void page_rectangle(Page* page, int left, int top, int right, int bottom, uint8_t color) {
    page_line(page, left, top, right, top, color);
    page_line(page, right, top, right, bottom, color);
    page_line(page, right, bottom, left, bottom, color);
    page_line(page, left, bottom, left, top, color);
}

void page_bar(Page* page, int left, int top, int right, int bottom, uint8_t color) {
    if (top > bottom) std::swap(top, bottom);
    top = std::max(top, 0);
    bottom = std::min(bottom, H - 1);
    for (int y = top; y <= bottom; ++y) hspan(page, y, left, right, color);
}

void page_fillpoly(Page* page, int n, const coord* xy, uint8_t fill, uint8_t outline) {
    constexpr int kMaxVertices = 8;
    if (n <= 0) return;
    n = std::min(n, kMaxVertices);
    coord v[2 * kMaxVertices];
    for (int i = 0; i < 2 * n; ++i) {
        if (!finite(xy[i])) return;
        v[i] = std::trunc(xy[i]);
    }
    // Room for a polygon cut by four edges: each cut adds at most one vertex.
    long long xs[kMaxVertices + 4], ys[kMaxVertices + 4];
    int m = 0;
    if (all_exact(v, 2 * n)) {
        for (int i = 0; i < n; ++i) {
            xs[i] = static_cast<long long>(v[2 * i]);
            ys[i] = static_cast<long long>(v[2 * i + 1]);
        }
        m = n;
    } else {
        // Sutherland-Hodgman against the page with a margin: inside the
        // margin every point keeps its crossing count, so the fill is the same.
        Pt a[kMaxVertices + 4], b[kMaxVertices + 4];
        int na = n;
        for (int i = 0; i < n; ++i) a[i] = {v[2 * i], v[2 * i + 1]};
        for (int side = 0; side < 4 && na > 0; ++side) {
            auto inside = [&](const Pt& p) {
                switch (side) {
                    case 0: return p.x >= -kMargin;
                    case 1: return p.x <= W + kMargin;
                    case 2: return p.y >= -kMargin;
                    default: return p.y <= H + kMargin;
                }
            };
            auto cut = [&](const Pt& p, const Pt& q) {
                const long double edge = side == 0 ? -kMargin : side == 1 ? W + kMargin
                                       : side == 2 ? -kMargin : H + kMargin;
                const long double pp = side < 2 ? p.x : p.y, qq = side < 2 ? q.x : q.y;
                return lerp(p, q, (edge - pp) / (qq - pp), (qq - edge) / (qq - pp));
            };
            int nb = 0;
            for (int i = 0; i < na; ++i) {
                const Pt& p = a[i];
                const Pt& q = a[(i + 1) % na];
                const bool pin = inside(p), qin = inside(q);
                if (pin) b[nb++] = p;
                if (pin != qin) b[nb++] = cut(p, q);
            }
            std::copy(b, b + nb, a);
            na = nb;
        }
        for (int i = 0; i < na; ++i) {
            xs[i] = to_int(a[i].x);
            ys[i] = to_int(a[i].y);
        }
        m = na;
    }
    if (m > 0) fill_int(page, m, xs, ys, fill);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        page_line(page, v[2 * i], v[2 * i + 1], v[2 * j], v[2 * j + 1], outline);
    }
}

void page_text(Page* page, const Font* font, int x, int y, const char* text, uint8_t color) {
    for (long long cx = x; *text != '\0'; ++text, cx += 8) {
        if (cx >= W) break;
        if (cx + 8 <= 0) continue;
        const uint8_t* g = font->glyph[static_cast<unsigned char>(*text)];
        for (int row = 0; row < 8; ++row) {
            const long long py = static_cast<long long>(y) + row;
            if (py < 0 || py >= H || g[row] == 0) continue;
            for (int col = 0; col < 8; ++col)
                if (g[row] & (0x80 >> col)) plot(page, cx + col, py, color);
        }
    }
}

void page_cell(Page* page, const Font* font, int x, int y, uint8_t ch, uint8_t fg, uint8_t bg) {
    const uint8_t* g = font->glyph[ch];
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            plot(page, static_cast<long long>(x) + col, static_cast<long long>(y) + row,
                 (g[row] & (0x80 >> col)) ? fg : bg);
}

}  // namespace pc
