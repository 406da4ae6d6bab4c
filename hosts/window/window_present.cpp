// Presenting the page: our scaler into the window's surface, into Wayland
// buffers of our own, or through SDL's renderer; and the refresh's beat.
#include "hosts/window/window_impl.h"

#include <algorithm>
#include <thread>

namespace pc {

namespace {

// Formats our 0xAARRGGBB words can be written into as they are.
bool direct_format(Uint32 format) {
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

}  // namespace

// The picture (black before the first page) within region, into a picture at
// dst of the plan's picture size.
void WindowHost::Impl::picture_into(uint32_t* dst, size_t pitch, Rect region) {
    if (shown != nullptr) {
        scale_region(plan, *shown, rgb, dst, pitch, region);
        return;
    }
    auto* row = reinterpret_cast<uint8_t*>(dst);
    for (int y = 0; y < plan.picture.h; ++y, row += pitch)
        std::fill_n(reinterpret_cast<uint32_t*>(row), plan.picture.w, 0xFF000000u);
}

void WindowHost::Impl::present() {
    if (wayland != nullptr)
        present_wayland();
    else if (use_surface)
        present_surface();
    else
        present_renderer();
}

// The buffers follow the window's size in pixels; each is brought up to date
// by the presenter from the page changes it is told.
void WindowHost::Impl::present_wayland() {
    int w = 0, h = 0;
    wayland->output_size(&w, &h);
    if (w != plan.out_w || h != plan.out_h) {
        plan = make_scale_plan(options.filter, w, h);
        full_update = true;
    }
    const Rect changed = shown != nullptr ? changes.next(*shown, rgb) : Rect{};
    wayland->present(plan, changed, full_update || shown == nullptr,
                     [this](uint32_t* dst, size_t pitch, Rect region) { picture_into(dst, pitch, region); });
    full_update = false;
}

// The surface is fetched every frame: after a size change SDL frees it, and
// the picture must follow the size the surface really has.
void WindowHost::Impl::present_surface() {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    if (s == nullptr) return;
    if (s != surface || s->w != plan.out_w || s->h != plan.out_h) {
        plan = make_scale_plan(options.filter, s->w, s->h);
        surface = s;
        full_update = true;
    }
    const bool direct = direct_format(s->format->format);
    // The X server keeps what the window shows: only the part of the picture
    // that shows pixels changed since the last present is drawn and sent.
    const Rect r = plan.picture;
    const bool whole = full_update || !direct || shown == nullptr;
    Rect region{0, 0, r.w, r.h};
    if (shown != nullptr) {
        const Rect changed = changes.next(*shown, rgb);
        if (!whole) region = picture_region(plan, changed);
    }
    if (!whole && region.w <= 0) return;  // the same page: nothing to send
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
        full_update = true;  // what changed was not drawn
        return;
    }
    uint32_t* out = static_cast<uint32_t*>(s->pixels);
    size_t pitch = static_cast<size_t>(s->pitch);
    if (!direct) {  // rare (a 16-bit display): scale beside it, then convert
        convert.resize(static_cast<size_t>(s->w) * s->h);
        out = convert.data();
        pitch = static_cast<size_t>(s->w) * 4;
    }
    if (whole) clear_bars(plan, out, pitch);
    picture_into(reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + r.y * pitch) + r.x, pitch, region);
    if (!direct)
        SDL_ConvertPixels(s->w, s->h, SDL_PIXELFORMAT_ARGB8888, out, static_cast<int>(pitch), s->format->format,
                          s->pixels, s->pitch);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    // With the filter's reach: a compositor that scales the window (XWayland
    // at 200 %) mixes these pixels into their neighbours and repaints only
    // what it is told.
    const Rect sent_rect = widen_damage({r.x + region.x, r.y + region.y, region.w, region.h}, kFilterReach, s->w, s->h);
    const SDL_Rect rect{sent_rect.x, sent_rect.y, sent_rect.w, sent_rect.h};
    const int sent = full_update ? SDL_UpdateWindowSurface(window) : SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    full_update = sent != 0;  // a surface gone stale in between: all of it again next time
}

void WindowHost::Impl::present_renderer() {
    if (renderer == nullptr) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (w != plan.out_w || h != plan.out_h) plan = make_scale_plan(options.filter, w, h);
    const Rect r = plan.picture;
    if (texture == nullptr || texture_w != r.w || texture_h != r.h) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
        texture = r.w > 0 ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, r.w, r.h)
                          : nullptr;
        texture_w = r.w;
        texture_h = r.h;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    void* pixels = nullptr;
    int pitch = 0;
    if (texture != nullptr && SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        picture_into(static_cast<uint32_t*>(pixels), static_cast<size_t>(pitch), {0, 0, r.w, r.h});
        SDL_UnlockTexture(texture);
        const SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_RenderCopy(renderer, texture, nullptr, &dst);
    }
    SDL_RenderPresent(renderer);
}

void WindowHost::show(const Page& page, const uint32_t rgb[16]) {
    Impl& m = *impl_;
    if (m.window == nullptr) return;
    for (int i = 0; i < 16; ++i) m.rgb[i] = rgb[i] & 0xFFFFFF;
    m.shown = &page;
    m.present();
    if (m.recorder != nullptr) {
        m.recorder->frame(page, m.rgb, now_seconds());
        if (m.recorder->ended()) m.stop_recording();  // full disk or the size limit
    }
}

void WindowHost::wait_refresh() {
    Impl& m = *impl_;
    if (m.period == Clock::duration::zero()) return;
    const Clock::time_point now = Clock::now();
    const Clock::time_point due = m.next + m.period;
    if (now > due + m.period) {
        m.next = now;  // fell behind by more than a frame: start the beat again
        return;
    }
    std::this_thread::sleep_until(due);
    m.next = due;
}

}  // namespace pc
