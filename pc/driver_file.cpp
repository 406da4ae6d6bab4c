// Reading and writing the display driver file, strictly.
#include "pc/driver_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pc/graphics.h"

namespace pc {

namespace {

// Turns a DriverFile into the bytes of the driver file and back, and finds drivers and modes in
// the parsed result. load_driver_file reads the file into a bounded buffer and hands it to
// parse_driver_file, which walks it with a Reader and fills a local copy that reaches the caller
// after the last check has passed. write_driver_file goes the other way through a Writer, so the
// two must keep the same field order and widths. Both ends use crc32 over everything before the
// final four bytes.
constexpr uint8_t kMagic[8] = {'R', 'I', 'N', 'G', 'D', 'R', 'V', 0x1a};
constexpr uint16_t kVersion = 1;

// Works bit by bit without a table. 0u - (c & 1u) is all ones when the low bit is set and zero
// otherwise, so the polynomial is mixed in without a branch: c = 2 becomes 1, while c = 1 becomes
// 0xedb88320.
uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

// Appends low byte first whatever the machine's byte order: u16(0x1234) gives 0x34, 0x12.
struct Writer {
    std::vector<uint8_t> out;
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v & 0xff));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v & 0xffff));
        u16(static_cast<uint16_t>(v >> 16));
    }
};

// Once a read would pass n, ok turns false for good and that read yields 0 without moving at. The
// parser can therefore read on through missing fields and test ok later.
struct Reader {
    const uint8_t* p;
    size_t n;
    size_t at = 0;
    bool ok = true;
    uint8_t u8() {
        if (at + 1 > n) {
            ok = false;
            return 0;
        }
        return p[at++];
    }
    uint16_t u16() {
        // Two statements fix the order of the reads; inside one expression the compiler could call
        // u8() for the high byte first.
        const uint16_t lo = u8();
        const uint16_t hi = u8();
        return static_cast<uint16_t>(lo | (hi << 8));
    }
    uint32_t u32() {
        const uint32_t lo = u16();
        const uint32_t hi = u16();
        return lo | (hi << 16);
    }
};

// The one mode the layer can show: what a mode record must say.
bool mode_is_supported(const DriverMode& m) {
    return m.width == kPageWidth && m.height == kPageHeight && m.pages == 2 &&
           m.colours == 16 && m.refresh_hz >= 1 && m.refresh_hz <= 240;
}

}  // namespace

// No count is checked here: the driver and mode arrays hold four entries each, so the caller must
// keep both counts within that, and at least 1 if parse_driver_file is to accept the result.
std::vector<uint8_t> write_driver_file(const DriverFile& file) {
    Writer w;
    for (uint8_t b : kMagic) w.u8(b);
    w.u16(kVersion);
    w.u16(static_cast<uint16_t>(file.driver_count));
    for (int d = 0; d < file.driver_count; ++d) {
        const DriverInfo& info = file.drivers[d];
        w.u16(info.driver);
        w.u16(static_cast<uint16_t>(info.mode_count));
        for (int m = 0; m < info.mode_count; ++m) {
            const DriverMode& mode = info.modes[m];
            for (uint16_t v : {mode.mode, mode.width, mode.height, mode.pages, mode.colours,
                               mode.refresh_hz})
                w.u16(v);
        }
        for (uint8_t c : info.colors) w.u8(c);
        for (const auto& reg : info.registers)
            for (uint8_t v : reg) w.u8(v);
    }
    for (const auto& glyph : file.font.glyph)
        for (uint8_t row : glyph) w.u8(row);
    // The checksum is computed before its own bytes are appended, so it covers exactly what
    // precedes it.
    w.u32(crc32(w.out.data(), w.out.size()));
    return w.out;
}

// On any failure *out keeps its old contents, so a caller's earlier driver data survives a bad
// file.
int parse_driver_file(const uint8_t* data, size_t size, DriverFile* out) {
    // 16 is the 12-byte header plus the 4-byte CRC. The test must come first: it keeps size - 4
    // from wrapping below zero and the memcmp inside the data.
    if (size < 16 || size > kDriverFileMaxSize) return grInvalidDriverFile;
    if (std::memcmp(data, kMagic, sizeof kMagic) != 0) return grInvalidDriverFile;
    // This reader ends before the CRC, so a file that is cut short cannot have its checksum taken
    // for font rows.
    Reader r{data, size - 4};
    r.at = sizeof kMagic;
    if (r.u16() != kVersion) return grInvalidDriverFile;
    DriverFile f;
    f.driver_count = r.u16();
    // The count is bounded before it indexes f.drivers, as each mode count is below before it
    // indexes info.modes.
    if (f.driver_count < 1 || f.driver_count > 4) return grInvalidDriverFile;
    for (int d = 0; d < f.driver_count && r.ok; ++d) {
        DriverInfo& info = f.drivers[d];
        info.driver = r.u16();
        // find_driver returns the first match, so a repeated driver number would hide the later
        // record.
        for (int e = 0; e < d; ++e)
            if (f.drivers[e].driver == info.driver) return grInvalidDriverFile;
        info.mode_count = r.u16();
        if (info.mode_count < 1 || info.mode_count > 4) return grInvalidDriverFile;
        for (int m = 0; m < info.mode_count; ++m) {
            DriverMode& mode = info.modes[m];
            mode.mode = r.u16();
            mode.width = r.u16();
            mode.height = r.u16();
            mode.pages = r.u16();
            mode.colours = r.u16();
            mode.refresh_hz = r.u16();
            if (r.ok && !mode_is_supported(mode)) return grInvalidDriverFile;
        }
        for (uint8_t& c : info.colors)
            if ((c = r.u8()) > 63) return grInvalidDriverFile;
        for (auto& reg : info.registers)
            for (uint8_t& v : reg)
                if ((v = r.u8()) > 63) return grInvalidDriverFile;
    }
    for (auto& glyph : f.font.glyph)
        for (uint8_t& row : glyph) row = r.u8();
    // Catches both directions: ok is false when fields ran out, and at falls short when bytes are
    // left over. One driver with one mode takes 12 + 224 + 2048 = 2284 bytes, so such a file must
    // be 2288 long.
    if (!r.ok || r.at != size - 4) return grInvalidDriverFile;
    Reader tail{data, size};
    tail.at = size - 4;
    if (tail.u32() != crc32(data, size - 4)) return grInvalidDriverFile;
    *out = f;
    return grOk;
}

int load_driver_file(const std::string& dir, DriverFile* out, int* read_error) {
    // Only a name that leads nowhere (or cannot exist) is "not found"; a
    // file that is there but cannot be opened or read says why.
    const auto unreadable = [read_error](int err) {
        if (read_error != nullptr) *read_error = err;
        return grFileUnreadable;
    };
    std::string path = dir.empty() ? std::string(".") : dir;
    if (path.back() != '/') path += '/';
    path += kDriverFileName;
    // Non-blocking, so that a FIFO in its place cannot hang the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A refused permission (EACCES), for example, is not in this list and comes back as
        // grFileUnreadable with its errno.
        const bool missing = errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG;
        return missing ? grFileNotFound : unreadable(errno);
    }
    struct stat st;
    // Opening a directory for reading can succeed, so the type is checked on the open descriptor;
    // anything but a regular file counts as not found.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return grFileNotFound;
    }
    // One byte more than a valid file can hold tells a too large one apart
    // without reading it whole.
    uint8_t buf[kDriverFileMaxSize + 1];
    size_t got = 0;
    // read may return less than asked, so the loop goes on until the end of the file or a full
    // buffer. A full buffer makes got 8193, which parse_driver_file rejects by size.
    while (got < sizeof buf) {
        const ssize_t n = ::read(fd, buf + got, sizeof buf - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first because close may change errno.
            const int err = errno;
            ::close(fd);
            return unreadable(err);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    return parse_driver_file(buf, got, out);
}

// The pointer leads into file and is good only while that object lives and is not overwritten.
// nullptr means no such number.
const DriverInfo* find_driver(const DriverFile& file, int driver) {
    for (int d = 0; d < file.driver_count; ++d)
        if (file.drivers[d].driver == driver) return &file.drivers[d];
    return nullptr;
}

const DriverMode* find_mode(const DriverInfo& info, int mode) {
    for (int m = 0; m < info.mode_count; ++m)
        if (info.modes[m].mode == mode) return &info.modes[m];
    return nullptr;
}

}  // namespace pc
