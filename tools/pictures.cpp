// The viewers' icons and README frames, from frames they draw headless.
#include "tools/pictures.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

void run_viewer(const pc::Program& program, pc::HeadlessHost* host) {
    pc::run_program(host, [&program] { return program.main(program); });
}

}  // namespace

pc::Frame viewer_frame(const pc::Program& program, const char* keys, int frames) {
    pc::HeadlessHost host;
    host.keep_frames(1);
    host.keys(program.start_keys).keys(keys).wait(frames);
    run_viewer(program, &host);
    return host.frames().empty() ? pc::Frame{} : host.last_frame();
}

namespace {

// In screen units a page row is 480 / 350 of a column.
constexpr double kRow = 480.0 / 350.0;

struct Box {
    int x0 = pc::kPageWidth, y0 = pc::kPageHeight, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
    double width() const { return x1 + 1 - x0; }             // in screen units
    double height() const { return (y1 + 1 - y0) * kRow; }
};

// How round the drawn pixels lie, from 0 (a line) to 1 (a circle): the ratio
// of the spreads along their two principal axes, in screen units.
double roundness(const pc::Frame& f) {
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (int y = 0; y < pc::kPageHeight; ++y)
        for (int x = 0; x < pc::kPageWidth; ++x)
            if (f.at(x, y) != 0) {
                const double u = x, v = y * kRow;
                n += 1, sx += u, sy += v, sxx += u * u, syy += v * v, sxy += u * v;
            }
    if (n < 2) return 0;
    const double cxx = sxx / n - sx * sx / (n * n), cyy = syy / n - sy * sy / (n * n);
    const double cxy = sxy / n - sx * sy / (n * n);
    const double mid = (cxx + cyy) / 2, d = std::sqrt((cxx - cyy) * (cxx - cyy) / 4 + cxy * cxy);
    return mid + d > 0 ? std::sqrt(std::max(mid - d, 0.0) / (mid + d)) : 0;
}

Box drawn_box(const pc::Frame& f) {
    Box b;
    for (int y = 0; y < pc::kPageHeight; ++y)
        for (int x = 0; x < pc::kPageWidth; ++x)
            if (f.at(x, y) != 0) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    return b;
}

// The frame, among the first ones, where the toroid faces the eye most
// (its outline roundest): there its rings and segments show best.
pc::Frame facing_frame(const pc::Program& program) {
    constexpr int kFrames = 48;
    pc::HeadlessHost host;
    // The first few frames still show the help page or the crosses.
    host.keep_frames(kFrames - 4);
    // The toroid alone, once a help page at the start is left.
    host.keys(program.start_keys).keys(program.icon_keys).wait(kFrames);
    run_viewer(program, &host);
    const pc::Frame* best = nullptr;
    double best_roundness = -1;
    for (const pc::Frame& f : host.frames()) {
        const double r = roundness(f);
        if (r > best_roundness) best = &f, best_roundness = r;
    }
    return best != nullptr ? *best : pc::Frame{};
}

// 1 for each drawn pixel of a small mark: a group of touching drawn pixels
// (across or diagonally) of kSmallMark pixels at most, such as a dot.
constexpr int kSmallMark = 16;

std::vector<uint8_t> small_marks(const pc::Frame& f) {
    constexpr int kW = pc::kPageWidth, kH = pc::kPageHeight;
    std::vector<uint8_t> seen(static_cast<size_t>(kW) * kH, 0), small(seen.size(), 0);
    std::vector<int> members, todo;
    for (int start = 0; start < kW * kH; ++start) {
        if (f.px[start] == 0 || seen[start]) continue;
        members.clear();
        todo.assign(1, start);
        seen[start] = 1;
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            members.push_back(at);
            const int x = at % kW, y = at / kW;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int u = x + dx, v = y + dy, next = v * kW + u;
                    if (u < 0 || v < 0 || u >= kW || v >= kH || f.px[next] == 0 || seen[next]) continue;
                    seen[next] = 1;
                    todo.push_back(next);
                }
        }
        if (members.size() <= static_cast<size_t>(kSmallMark))
            for (int at : members) small[at] = 1;
    }
    return small;
}

// How far the point (x, y) lies inside a size x size square with rounded
// corners of radius r (negative outside), in icon pixels.
double plate_depth(double x, double y, int size, double r) {
    const double qx = std::abs(x - size / 2.0) - (size / 2.0 - r);
    const double qy = std::abs(y - size / 2.0) - (size / 2.0 - r);
    return r - std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) - std::min(std::max(qx, qy), 0.0);
}

// How much of the icon pixel (i, j) the plate covers, from 4 x 4 samples.
double plate_coverage(int i, int j, int size, double r) {
    int in = 0;
    for (int sj = 0; sj < 4; ++sj)
        for (int si = 0; si < 4; ++si) in += plate_depth(i + (si + 0.5) / 4, j + (sj + 0.5) / 4, size, r) >= 0;
    return in / 16.0;
}

uint32_t byte(double v) { return static_cast<uint32_t>(std::clamp(v + 0.5, 0.0, 255.0)); }

}  // namespace

Icon draw_icon(const pc::Program& program, int size) {
    const pc::Frame f = facing_frame(program);
    // The toroid lies on a dark plate, the emulated display's black, so that
    // its light lines stand out on light panels as on dark ones. At 16 px
    // both wire toroids are green rings: the EGA viewer's plate is its
    // palette's blue.
    constexpr int kEga = 3;
    return icon_of_frame(f, program.gdriver == kEga ? f.rgb[1] : 0x0a0a0a, size);
}

Icon icon_of_frame(const pc::Frame& f, uint32_t plate_rgb, int size) {
    Icon icon;
    icon.size = size;
    const size_t n = static_cast<size_t>(size) * static_cast<size_t>(size);
    icon.argb.assign(n, 0);
    icon.figure.assign(n, 0);
    icon.plate.assign(n, 0);
    const Box box = drawn_box(f);
    if (box.empty()) return icon;
    // The plate's grey rim keeps its shape on a black panel.
    constexpr uint32_t kRim = 0x585858;
    const double radius = size / 5.0, rim = std::max(1.0, size / 24.0);
    // The picture cut square in screen units, with a margin inside the plate.
    const double side = std::max(box.width(), box.height()) * size / (size - 2 * (rim + 1));
    const double left = box.x0 + box.width() / 2 - side / 2, top = box.y0 * kRow + box.height() / 2 - side / 2;
    const double cell = side / size;  // screen units an icon pixel covers
    // A one-pixel line covers 1 / cell of an icon pixel: its coverage is
    // raised so that wire lines stay whole at 16 x 16.
    const double boost = std::max(1.0, cell * 0.6);
    constexpr int kSub = 8;  // samples across and down an icon pixel
    // The samples miss most of a mark smaller than the space between them:
    // an icon pixel that holds a small mark shows it whole, as a line.
    const std::vector<uint8_t> small = small_marks(f);
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            const double plate = plate_coverage(i, j, size, radius);
            if (plate == 0) continue;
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
            double alpha = hits == 0 ? 0 : std::min(1.0, boost * hits / (kSub * kSub));
            const int x0 = std::max(0, static_cast<int>(std::floor(left + i * cell)));
            const int x1 = std::min(pc::kPageWidth, static_cast<int>(std::ceil(left + (i + 1) * cell)));
            const int y0 = std::max(0, static_cast<int>(std::floor((top + j * cell) / kRow)));
            const int y1 = std::min(pc::kPageHeight, static_cast<int>(std::ceil((top + (j + 1) * cell) / kRow)));
            for (int y = y0; y < y1 && alpha < 1; ++y)
                for (int x = x0; x < x1; ++x) {
                    if (!small[static_cast<size_t>(y) * pc::kPageWidth + x]) continue;
                    if (hits == 0) {  // the mark's colour, where no sample saw one
                        const uint32_t c = f.rgb[f.at(x, y)];
                        r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255, hits = 1;
                    }
                    alpha = 1;
                    break;
                }
            const uint32_t ground = plate_depth(i + 0.5, j + 0.5, size, radius) < rim ? kRim : plate_rgb;
            const auto mix = [&](double v, int shift) {
                const double under = (ground >> shift) & 255;
                return byte(under + alpha * (v / std::max(hits, 1) - under)) << shift;
            };
            const size_t at = static_cast<size_t>(j) * static_cast<size_t>(size) + static_cast<size_t>(i);
            icon.argb[at] = byte(plate * 255) << 24 | mix(r, 16) | mix(g, 8) | mix(b, 0);
            icon.plate[at] = byte(plate * 255) << 24 | ground;
            icon.figure[at] = alpha >= 0.5;
        }
    return icon;
}

}  // namespace pictures
