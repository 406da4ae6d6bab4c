// The viewers' icons and README frames, from frames they draw headless.
#include "tools/pictures.h"

#include <algorithm>


namespace pictures {

pc::Frame viewer_frame(const pc::Program& program, const char* keys, int frames) {
    pc::HeadlessHost host;
    host.keep_frames(1);
    host.keys(program.start_keys).keys(keys).wait(frames);
    pc::run_program(&host, [&program] { return program.main(program); });
    return host.frames().empty() ? pc::Frame{} : host.last_frame();
}

std::vector<uint32_t> draw_icon(const pc::Program& program, int size) {
    // The toroid alone, a few frames turned.
    const pc::Frame f = viewer_frame(program, program.icon_keys, 7);
    int x0 = pc::kPageWidth, y0 = pc::kPageHeight, x1 = -1, y1 = -1;
    for (int y = 0; y < pc::kPageHeight; ++y)
        for (int x = 0; x < pc::kPageWidth; ++x)
            if (f.at(x, y) != 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    std::vector<uint32_t> icon(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
    if (x1 < 0) return icon;
    // In screen units a page row is 480 / 350 of a column: the picture is
    // cut square in those units, with a small margin.
    constexpr double kRow = 480.0 / 350.0;
    const double w = x1 + 1 - x0, h = (y1 + 1 - y0) * kRow;
    const double side = std::max(w, h) * 1.08;
    const double left = x0 + w / 2 - side / 2, top = y0 * kRow + h / 2 - side / 2;
    const double cell = side / size;  // screen units an icon pixel covers
    // A one-pixel line covers 1 / cell of an icon pixel: its coverage is
    // raised so that wire lines stay visible at 16 x 16.
    const double boost = std::max(1.0, cell * 0.6);
    constexpr int kSub = 8;  // samples across and down an icon pixel
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            double r = 0, g = 0, b = 0;
            int hits = 0;
            for (int sj = 0; sj < kSub; ++sj)
                for (int si = 0; si < kSub; ++si) {
                    const int x = static_cast<int>(left + (i + (si + 0.5) / kSub) * cell);
                    const int y = static_cast<int>((top + (j + (sj + 0.5) / kSub) * cell) / kRow);
                    if (x < 0 || y < 0 || x >= pc::kPageWidth || y >= pc::kPageHeight) continue;
                    const uint8_t c = f.at(x, y);
                    if (c == 0) continue;
                    r += (f.rgb[c] >> 16) & 255;
                    g += (f.rgb[c] >> 8) & 255;
                    b += f.rgb[c] & 255;
                    ++hits;
                }
            if (hits == 0) continue;
            const double alpha = std::min(1.0, boost * hits / (kSub * kSub));
            const auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
            icon[static_cast<size_t>(j) * static_cast<size_t>(size) + static_cast<size_t>(i)] =
                byte(alpha * 255) << 24 | byte(r / hits) << 16 | byte(g / hits) << 8 | byte(b / hits);
        }
    return icon;
}

}  // namespace pictures
