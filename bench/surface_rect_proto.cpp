// The plainest fast way to show the page in a window, the floor that
// window_cost.sh holds the window's own CPU to: a resizable window, its
// surface without acceleration, a 640 x 350 page of colour numbers that
// changes every frame, scaled by each filter straight into the surface (each
// output row stored from registers, a repeated row from the same ones), and
// an update of the picture's rectangle alone, 70 frames a second. Its own
// AVX2 loop; only the picture's geometry comes from the scaler's plan.
//   surface_rect_proto [--filter sharp|nearest|integer] [--copy]
//   surface_rect_proto --check   (its pictures against the scaler's, no window)
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "hosts/scaler/scaler.h"

namespace {

constexpr int kW = pc::kPageWidth, kH = pc::kPageHeight;

struct Proto {
    const pc::ScalePlan& plan;
    const pc::Page& page;
    __m256i pal_lo, pal_hi;
    alignas(32) uint32_t px[kW + 16] = {};  // a page row through the palette
    std::vector<uint32_t> rows[2];           // two page rows through the columns
    int held[2] = {-1, -1};
    // Each 8 columns: the first source pixel of their window (-1: too wide
    // for one), each column's offsets in it to its pixel and the next one,
    // and whether any of them mixes.
    struct Group {
        int base;
        int32_t off0[8], off1[8];
        bool mixes;
    };
    std::vector<Group> groups;
    bool copy = false;  // every row copied from one made in cache instead
    std::vector<uint32_t> staged;

    __attribute__((target("avx2"))) Proto(const pc::ScalePlan& p, const pc::Page& pg, const uint32_t rgb[16])
        : plan(p), page(pg) {
        uint32_t pal[16];
        for (int i = 0; i < 16; ++i) pal[i] = 0xFF000000u | rgb[i];
        pal_lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pal));
        pal_hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pal + 8));
        rows[0].resize(plan.x_index.size());
        rows[1].resize(plan.x_index.size());
        for (size_t x = 0; x + 8 <= plan.x_index.size(); x += 8) {
            Group g{plan.x_index[x], {}, {}, false};
            int32_t* o0 = g.off0;
            int32_t* o1 = g.off1;
            for (int j = 0; j < 8; ++j) {
                const bool w = plan.x_weight[x + j] != 0;
                g.mixes = g.mixes || w;
                o0[j] = plan.x_index[x + j] - g.base;
                o1[j] = o0[j] + (w ? 1 : 0);
                if (o1[j] > 15) g.base = -1;
            }
            groups.push_back(g);
        }
    }

    // Page row i through the palette and the columns, in one of two rows
    // that stay in cache.
    __attribute__((target("avx2"))) const uint32_t* row(int i) {
        uint32_t* out = rows[i & 1].data();
        if (held[i & 1] == i) return out;
        held[i & 1] = i;
        for (int x = 0; x < kW; x += 8) {
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(page.px[i] + x));
            const __m256i c = _mm256_and_si256(_mm256_cvtepu8_epi32(b), _mm256_set1_epi32(15));
            const __m256 lo = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(pal_lo, c));
            const __m256 hi = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(pal_hi, c));
            const __m256 sel = _mm256_castsi256_ps(_mm256_slli_epi32(c, 28));
            _mm256_store_si256(reinterpret_cast<__m256i*>(px + x), _mm256_castps_si256(_mm256_blendv_ps(lo, hi, sel)));
        }
        for (size_t x = 0; x < rows[0].size(); x += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), columns(px, static_cast<int>(x)));
        return out;
    }

    // Per channel (c0 (256 - w) + c1 w + 128) >> 8, in 16 bits: the sum is
    // at most 255 * 256 + 128.
    __attribute__((target("avx2"))) static __m256i mix(__m256i c0, __m256i c1, __m256i w) {
        const __m256i m = _mm256_set1_epi16(0xFF), half = _mm256_set1_epi16(0x80);
        const __m256i w16 = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
        const __m256i iw16 = _mm256_sub_epi16(_mm256_set1_epi16(256), w16);
        auto blend = [&](__m256i a, __m256i b) __attribute__((target("avx2"))) {
            return _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, iw16), _mm256_mullo_epi16(b, w16)), half), 8);
        };
        const __m256i rb = blend(_mm256_and_si256(c0, m), _mm256_and_si256(c1, m));
        const __m256i ag = blend(_mm256_srli_epi16(c0, 8), _mm256_srli_epi16(c1, 8));
        return _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8));
    }

    // 8 pixels of the window w0, w1 at offsets 0..15.
    __attribute__((target("avx2"))) static __m256i pick(__m256i w0, __m256i w1, __m256i off) {
        const __m256 lo = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(w0, off));
        const __m256 hi = _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(w1, off));
        return _mm256_castps_si256(_mm256_blendv_ps(lo, hi, _mm256_castsi256_ps(_mm256_slli_epi32(off, 28))));
    }

    // Columns x .. x + 7 of a page row, mixed across the edges: picked from
    // a window of 16 pixels where the group's columns fit in one, else
    // gathered.
    __attribute__((target("avx2"))) __m256i columns(const uint32_t* src, int x) const {
        const Group& g = groups[x / 8];
        __m256i c0, c1;
        if (g.base >= 0) {
            const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + g.base));
            const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + g.base + 8));
            c0 = pick(w0, w1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.off0)));
            if (!g.mixes) return c0;
            c1 = pick(w0, w1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g.off1)));
        } else {
            const __m256i i = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.x_index.data() + x));
            c0 = _mm256_i32gather_epi32(reinterpret_cast<const int*>(src), i, 4);
            if (!g.mixes) return c0;
            c1 = _mm256_i32gather_epi32(reinterpret_cast<const int*>(src) + 1, i, 4);
        }
        return mix(c0, c1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.x_weight.data() + x)));
    }

    // The picture at dst: each group of 8 columns is made once and stored
    // into every row of its run (the rows of one source row, or one mixed
    // row), or the run's row is made in cache and copied into each.
    __attribute__((target("avx2"))) void draw(uint32_t* dst, size_t pitch) {
        const int pw = plan.picture.w, ph = plan.picture.h;
        held[0] = held[1] = -1;  // the page has changed
        staged.resize(plan.x_index.size());
        const __m256i tail = _mm256_cmpgt_epi32(_mm256_set1_epi32(pw % 8), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        for (int y = 0; y < ph;) {
            const int i = plan.y_index[y];
            const uint32_t w = plan.y_weight[y];
            int end = y + 1;
            if (w == 0)
                while (end < ph && plan.y_index[end] == i && plan.y_weight[end] == 0) ++end;
            const uint32_t* a = row(i);
            const uint32_t* b = w == 0 ? a : row(i + 1);
            const __m256i vw = _mm256_set1_epi32(static_cast<int>(w));
            auto* first = reinterpret_cast<uint8_t*>(dst) + size_t(y) * pitch;
            if (copy) {
                // From the row in cache, or the mixed row made beside it.
                const uint32_t* from = a;
                if (w != 0) {
                    for (int x = 0; x < pw; x += 8)
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(staged.data() + x),
                                            mix(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x)),
                                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x)), vw));
                    from = staged.data();
                }
                for (int r = y; r < end; ++r) std::memcpy(first + size_t(r - y) * pitch, from, size_t(pw) * 4);
                y = end;
                continue;
            }
            for (int x = 0; x < pw; x += 8) {
                __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
                if (w != 0) v = mix(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x)), vw);
                uint8_t* o = first;
                for (int r = y; r < end; ++r, o += pitch) {
                    auto* p = reinterpret_cast<uint32_t*>(o) + x;
                    if (x + 8 <= pw)
                        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
                    else
                        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), tail, v);
                }
            }
            y = end;
        }
    }
};

pc::Filter parse_filter(const char* v) {
    return std::strcmp(v, "nearest") == 0 ? pc::Filter::Nearest
           : std::strcmp(v, "integer") == 0 ? pc::Filter::Integer
                                            : pc::Filter::Sharp;
}

const uint32_t kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Its pictures byte for byte against the scaler's: it must do the same work.
int check() {
    static pc::Page page;
    std::mt19937 rng(3);
    for (auto& r : page.px)
        for (uint8_t& p : r) p = static_cast<uint8_t>(rng() & 15);
    int bad = 0;
    const int sizes[][2] = {{960, 720}, {1001, 751}, {1920, 1080}, {3840, 2160}, {640, 480}};
    for (pc::Filter f : {pc::Filter::Sharp, pc::Filter::Nearest, pc::Filter::Integer})
        for (const auto& s : sizes) {
            const pc::ScalePlan plan = pc::make_scale_plan(f, s[0], s[1]);
            const size_t n = size_t(plan.picture.w) * plan.picture.h, pitch = size_t(plan.picture.w) * 4;
            std::vector<uint32_t> mine(n, 1), copied(n, 3), theirs(n, 2);
            Proto(plan, page, kRgb).draw(mine.data(), pitch);
            Proto by_copy(plan, page, kRgb);
            by_copy.copy = true;
            by_copy.draw(copied.data(), pitch);
            pc::scale_picture(plan, page, kRgb, theirs.data(), pitch);
            if (mine != theirs || copied != theirs) {
                std::printf("differs: filter %d at %d x %d\n", static_cast<int>(f), s[0], s[1]);
                ++bad;
            }
        }
    std::printf("%s\n", bad ? "the prototype's pictures differ" : "the same pictures");
    return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    pc::Filter filter = pc::Filter::Sharp;
    bool copy = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) return check();
        if (std::strcmp(argv[i], "--filter") == 0 && i + 1 < argc) filter = parse_filter(argv[++i]);
        if (std::strcmp(argv[i], "--copy") == 0) copy = true;
    }
    if (!__builtin_cpu_supports("avx2")) {
        std::fprintf(stderr, "surface_rect_proto: needs AVX2\n");
        return 1;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("surface-rect", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 960, 720,
                                          SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return 1;

    static pc::Page page;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) page.px[y][x] = static_cast<uint8_t>((x / 40 + y / 25) & 15);
    pc::ScalePlan plan;
    std::unique_ptr<Proto> proto;
    SDL_Surface* surface = nullptr;
    bool full = true;
    const uint64_t hz = SDL_GetPerformanceFrequency();
    uint64_t due = SDL_GetPerformanceCounter();
    for (uint32_t frame = 0;; ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                SDL_Quit();
                return 0;
            }
            if (e.type == SDL_WINDOWEVENT) full = true;
        }
        // A new page each frame, cheaply: one row of it changes.
        std::memset(page.px[frame % kH], static_cast<int>(frame & 15), kW);
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (s != nullptr && s->format->BytesPerPixel == 4) {
            if (s != surface || s->w != plan.out_w || s->h != plan.out_h) {
                plan = pc::make_scale_plan(filter, s->w, s->h);
                proto = std::make_unique<Proto>(plan, page, kRgb);
                proto->copy = copy;
                surface = s;
                full = true;
            }
            const pc::Rect r = plan.picture;
            const size_t pitch = static_cast<size_t>(s->pitch);
            if (full) pc::clear_bars(plan, static_cast<uint32_t*>(s->pixels), pitch);
            auto* at = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + size_t(r.y) * pitch) + r.x;
            proto->draw(at, pitch);
            const SDL_Rect rect{r.x, r.y, r.w, r.h};
            full = (full ? SDL_UpdateWindowSurface(window) : SDL_UpdateWindowSurfaceRects(window, &rect, 1)) != 0;
        }
        due += hz / 70;
        const uint64_t now = SDL_GetPerformanceCounter();
        if (now < due)
            SDL_Delay(static_cast<uint32_t>((due - now) * 1000 / hz));
        else
            due = now;
    }
}
