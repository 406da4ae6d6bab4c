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
constexpr double kMargin = 1048576.0;  // 2^20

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
    double x, y;
};

// The page with a margin around it, as four half-planes; scaled down by 2^k
// together with the points it cuts.
struct Box {
    double edge[4];  // x >= edge[0], x <= edge[1], y >= edge[2], y <= edge[3]
    int k;
    explicit Box(int scale)
        : edge{std::ldexp(-kMargin, -scale), std::ldexp(W + kMargin, -scale),
               std::ldexp(-kMargin, -scale), std::ldexp(H + kMargin, -scale)},
          k(scale) {}
    bool inside(const Pt& p, int side) const {
        switch (side) {
            case 0: return p.x >= edge[0];
            case 1: return p.x <= edge[1];
            case 2: return p.y >= edge[2];
            default: return p.y <= edge[3];
        }
    }
    // Where the line through p and q meets a side's line. The line is held
    // as x * dy - y * dx = c with c = cross(p, q): far-off ends do not swamp
    // the result, as interpolating from one of them would.
    Pt intersect(const Pt& p, const Pt& q, int side) const {
        const double dx = q.x - p.x, dy = q.y - p.y;
        const double c = cross(p.x, q.y, p.y, q.x);
        const double e = edge[side];
        if (side < 2) return {e, (e * dy - c) / dx};
        return {(c + e * dx) / dy, e};
    }
    long long to_int(double v) const {
        const double lim = 2 * kMargin;
        return static_cast<long long>(std::llround(std::clamp(std::ldexp(v, k), -lim, lim)));
    }
    // a * b - c * d with the products' rounding errors kept (fma gives them
    // exactly), so that two huge, nearly equal products leave the right rest.
    static double cross(double a, double b, double c, double d) {
        const double p1 = a * b, p2 = c * d;
        const double e1 = std::fma(a, b, -p1), e2 = std::fma(c, d, -p2);
        return (p1 - p2) + (e1 - e2);
    }
};

// The power of two that brings every coordinate below 2^400, so that the
// products above cannot overflow; the points are scaled by it.
int prescale(Pt* pts, int n) {
    double biggest = 0;
    for (int i = 0; i < n; ++i) biggest = std::max({biggest, std::fabs(pts[i].x), std::fabs(pts[i].y)});
    int e = 0;
    std::frexp(biggest, &e);
    const int k = e > 400 ? e - 400 : 0;
    for (int i = 0; i < n; ++i) pts[i] = {std::ldexp(pts[i].x, -k), std::ldexp(pts[i].y, -k)};
    return k;
}

// Cuts a line to the margin box side by side; false when nothing is left.
bool cut_far_line(Pt a, Pt b, long long out[4]) {
    Pt ends[2] = {a, b};
    const Box box(prescale(ends, 2));
    for (int side = 0; side < 4; ++side) {
        const bool ain = box.inside(ends[0], side), bin = box.inside(ends[1], side);
        if (!ain && !bin) return false;
        if (!ain) ends[0] = box.intersect(ends[0], ends[1], side);
        if (!bin) ends[1] = box.intersect(ends[0], ends[1], side);
    }
    out[0] = box.to_int(ends[0].x);
    out[1] = box.to_int(ends[0].y);
    out[2] = box.to_int(ends[1].x);
    out[3] = box.to_int(ends[1].y);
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
        Pt pa[kMaxVertices + 4], pb[kMaxVertices + 4];
        for (int i = 0; i < n; ++i) pa[i] = {v[2 * i], v[2 * i + 1]};
        const Box box(prescale(pa, n));
        int na = n;
        for (int side = 0; side < 4 && na > 0; ++side) {
            int nb = 0;
            for (int i = 0; i < na; ++i) {
                const Pt& p = pa[i];
                const Pt& q = pa[(i + 1) % na];
                const bool pin = box.inside(p, side), qin = box.inside(q, side);
                if (pin) pb[nb++] = p;
                if (pin != qin) pb[nb++] = box.intersect(p, q, side);
            }
            std::copy(pb, pb + nb, pa);
            na = nb;
        }
        for (int i = 0; i < na; ++i) {
            xs[i] = box.to_int(pa[i].x);
            ys[i] = box.to_int(pa[i].y);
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
