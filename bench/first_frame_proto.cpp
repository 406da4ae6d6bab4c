// The plainest SDL2 program that shows a 640 x 350 page of colour numbers:
// a window, its surface, the page scaled into it by nearest pixels, one
// present, then events until it is closed. first_frame.sh holds the
// programs' time to their first present against this one's.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdint>
#include <vector>

int main() {
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the CPU's surface, as the programs use
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 960,
                                          720, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return 1;

    constexpr int kW = 640, kH = 350;
    std::vector<uint8_t> page(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) page[y * kW + x] = static_cast<uint8_t>((x / 40 + y / 25) & 15);
    const uint32_t rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                              0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

    auto present = [&] {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (s == nullptr || s->format->BytesPerPixel != 4) return;
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
            const uint8_t* src = &page[(y * kH / s->h) * kW];
            for (int x = 0; x < s->w; ++x) row[x] = rgb[src[x * kW / s->w]];
        }
        SDL_UpdateWindowSurface(window);
    };
    present();
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                SDL_Quit();
                return 0;
            }
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) present();
        }
        SDL_Delay(5);
    }
}
