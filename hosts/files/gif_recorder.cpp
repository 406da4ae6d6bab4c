// The GIF recorder: a bounded queue of pages, an encoder thread that merges
// them into frames of whole hundredths and stores each frame's changed
// rectangle, and a file that is a valid GIF after every frame. The file's
// blocks are written here, so that the browser's build, which has no giflib,
// writes the same bytes.
#include "hosts/files/gif_recorder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include "hosts/files/gif_lzw.h"
#include "pc/page_changes.h"
#include "pc/printable.h"

namespace pc {

namespace {

constexpr int kMinDelay = 2;          // browsers play 0 and 1 hundredth as 10
constexpr int kMaxDelay = 65535;      // the GIF field's range
constexpr uint8_t kTrailer = 0x3B;
// The frame loop wakes the encoder once this many pages wait, not for each:
// fewer switches between the threads, and the encoder's tables stay warm.
constexpr int kWakeBatch = 4;
// A page on view this long is held (the program waits), and the encoder is
// woken for the pages queued before it.
constexpr double kHeldSeconds = 0.02;

// A page and the colours it was shown with.
struct Picture {
    Page page;
    uint32_t rgb[16];
};

bool same_colours(const Picture& a, const Picture& b) {
    return std::memcmp(a.rgb, b.rgb, sizeof a.rgb) == 0;
}

bool same_picture(const Picture& a, const Picture& b) {
    return same_colours(a, b) && std::memcmp(a.page.px, b.page.px, sizeof a.page.px) == 0;
}

// "1 frame", "2 frames": a count in a message.
std::string counted(long n, const char* thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

double thread_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

}  // namespace

struct GifRecorder::Impl {
    // Shared between the frame loop and the encoder, under mu.
    std::mutex mu;
    std::condition_variable cv;
    struct Slot {
        // Handed to the encoder by a swap with its pending picture, not a copy.
        std::unique_ptr<Picture> pic = std::make_unique<Picture>();
        double t;
    };
    std::vector<Slot> slots = std::vector<Slot>(kQueue);
    int head = 0, count = 0;
    bool busy = false;  // the encoder works on slots[head]
    bool stopping = false;
    double end_t = 0;
    bool started = false;
    double start_t = 0, last_t = 0;
    double held_t = 0;  // the last page handed over is still on view then
    // Set by the encoder before it waits: from this hundredth on, a page held
    // on view gives it work (held_long); hold() wakes it no earlier.
    long hold_wake_cs = std::numeric_limits<long>::max();
    long waits = 0, dropped = 0;
    std::atomic<bool> ended{false};

    // The encoder's own.
    int fd;
    size_t limit;
    WhenBehind behind = WhenBehind::DropShort;
    std::vector<uint8_t> out;  // written since the last flush
    size_t length = 0;         // of the file, trailer included
    bool have_pending = false, have_shown = false;
    // A picture held past the merge goes into the file at once, with the
    // delay so far, so that a program ended abruptly on a still scene leaves
    // it there; its delay is written again once known. The file ends the
    // same either way.
    bool pending_written = false;
    size_t delay_at = 0;       // where the written frame's delay is in the file
    long written_delay = 0;
    std::unique_ptr<Picture> pending = std::make_unique<Picture>();  // not yet written
    std::unique_ptr<Picture> shown = std::make_unique<Picture>();    // what the GIF shows so far
    long pending_cs = 0;       // when the pending picture starts
    uint32_t global_rgb[16] = {};
    GifLzw lzw;

    RecordSummary summary;
    bool finished = false;
    Encoder where = Encoder::OwnThread;
    std::thread encoder;

    void run();
    void finish(long end_cs);
    void take(Slot& slot);
    bool emit(long delay);
    bool put_pending(long delay);
    void write_held(long held_cs);
    bool put_frame(const Rect& r, long delay, bool local_colours);
    bool set_written_delay(long delay);
    bool flush(bool first);
    void fail(const std::string& why);
    void le16(int v) {
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    long centis(double t) const { return std::lround((t - start_t) * 100.0); }
    // Under mu, on the encoder's thread: the pending picture can no longer
    // merge with a later one, so it may go into the file now.
    bool held_long() const {
        return have_pending && !pending_written && !ended && centis(held_t) - pending_cs >= kMinDelay;
    }
};

GifRecorder::GifRecorder(int fd, std::string path, size_t limit, WhenBehind behind, Encoder where)
    : impl_(std::make_unique<Impl>()) {
    Impl& m = *impl_;
    m.fd = fd;
    m.behind = behind;
    m.where = where;
    m.summary.path = std::move(path);
    // A write past the process's file size limit would fail (or end the
    // process with SIGXFSZ): stop short of it instead.
    rlimit rl{};
    if (getrlimit(RLIMIT_FSIZE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
        limit = std::min(limit, static_cast<size_t>(rl.rlim_cur));
    m.limit = limit;
    if (where == Encoder::OwnThread)
        m.encoder = std::thread([&m] {
#ifndef __EMSCRIPTEN__  // the page's module has no threads, and encodes on the caller's
            pthread_setname_np(pthread_self(), kEncoderThreadName);  // for top -H and the benchmarks
#endif
            m.run();
        });
}

GifRecorder::~GifRecorder() {
    double t;
    {
        std::lock_guard<std::mutex> lk(impl_->mu);
        t = impl_->last_t;
    }
    stop(t);
}

void GifRecorder::frame(const Page& page, const uint32_t rgb[16], double seconds) {
    Impl& m = *impl_;
    std::unique_lock<std::mutex> lk(m.mu);
    if (m.stopping || m.ended) return;
    if (!m.started) {
        m.started = true;
        m.start_t = seconds;
    }
    m.last_t = seconds;
    m.held_t = std::max(m.held_t, seconds);
    if (m.where == Encoder::CallersThread) {
        // Encoded at once, in the one slot; nothing waits or is dropped.
        lk.unlock();
        Impl::Slot& s = m.slots[0];
        std::memcpy(s.pic->page.px, page.px, sizeof page.px);
        for (int i = 0; i < 16; ++i) s.pic->rgb[i] = rgb[i] & 0xFFFFFF;
        s.t = seconds;
        m.take(s);
        return;
    }
    if (m.count == kQueue) {
        const int newest = (m.head + m.count - 1) % kQueue;
        const bool newest_free = m.count > 1 || !m.busy;
        if (m.behind == WhenBehind::DropShort && newest_free && seconds - m.slots[newest].t < 0.02) {
            // The newest page was on view less than 0.02 s: this one takes its place.
            Impl::Slot& s = m.slots[newest];
            std::memcpy(s.pic->page.px, page.px, sizeof page.px);
            for (int i = 0; i < 16; ++i) s.pic->rgb[i] = rgb[i] & 0xFFFFFF;
            s.t = seconds;
            ++m.dropped;
            return;
        }
        ++m.waits;
        m.cv.wait(lk, [&m] { return m.count < kQueue || m.ended; });
        if (m.ended) return;
    }
    Impl::Slot& s = m.slots[(m.head + m.count) % kQueue];
    std::memcpy(s.pic->page.px, page.px, sizeof page.px);
    for (int i = 0; i < 16; ++i) s.pic->rgb[i] = rgb[i] & 0xFFFFFF;
    s.t = seconds;
    ++m.count;
    if (m.count >= kWakeBatch) m.cv.notify_all();
}

void GifRecorder::hold(double seconds) {
    Impl& m = *impl_;
    std::unique_lock<std::mutex> lk(m.mu);
    if (m.stopping || m.ended || !m.started || seconds <= m.held_t) return;
    m.held_t = seconds;
    if (m.where == Encoder::CallersThread) {
        if (m.held_long()) {
            const long held_cs = m.centis(seconds);
            lk.unlock();
            m.write_held(held_cs);
        }
        return;
    }
    if ((m.count == 0 && m.centis(seconds) >= m.hold_wake_cs) ||
        (m.count > 0 && seconds - m.last_t >= kHeldSeconds))
        m.cv.notify_all();
}

bool GifRecorder::ended() const { return impl_->ended; }

RecordSummary GifRecorder::stop(double seconds) {
    Impl& m = *impl_;
    {
        std::lock_guard<std::mutex> lk(m.mu);
        if (!m.stopping) {
            m.stopping = true;
            m.end_t = std::max(seconds, m.last_t);
        }
        m.cv.notify_all();
    }
    if (m.encoder.joinable()) m.encoder.join();
    if (!m.finished) {
        m.finished = true;
        if (m.where == Encoder::CallersThread) m.finish(m.started ? m.centis(m.end_t) : 0);
        m.summary.bytes = m.length;
        m.summary.waits = m.waits;
        m.summary.dropped = m.dropped;
        if (close(m.fd) != 0 && m.summary.stopped_by.empty() && m.summary.frames > 0)
            m.summary.stopped_by = std::strerror(errno);
        if (m.summary.frames == 0) unlink(m.summary.path.c_str());  // not a picture worth keeping
    }
    return m.summary;
}

void GifRecorder::Impl::run() {
    const double cpu0 = thread_cpu_seconds();
    std::unique_lock<std::mutex> lk(mu);
    for (;;) {
        hold_wake_cs = have_pending && !pending_written ? pending_cs + kMinDelay
                                                         : std::numeric_limits<long>::max();
        cv.wait(lk, [this] { return count > 0 || stopping || held_long(); });
        if (count == 0 && !stopping) {
            const long held_cs = centis(held_t);
            lk.unlock();
            write_held(held_cs);
            lk.lock();
            continue;
        }
        if (count == 0) break;
        busy = true;
        lk.unlock();
        if (!ended) take(slots[head]);
        lk.lock();
        busy = false;
        head = (head + 1) % kQueue;
        --count;
        cv.notify_all();
    }
    const long end_cs = started ? centis(end_t) : 0;
    lk.unlock();
    finish(end_cs);
    summary.encode_seconds = thread_cpu_seconds() - cpu0;
}

void GifRecorder::Impl::finish(long end_cs) {
    // The last picture lasts until the end, and at least the shortest delay:
    // shown right before the end, it takes what it lacks from the frame
    // before, so that the whole still lasts the time recorded.
    if (!ended && have_pending) {
        const long lack = kMinDelay - (end_cs - pending_cs);
        if (lack > 0 && summary.frames > 0 && !pending_written && written_delay - lack >= kMinDelay)
            set_written_delay(written_delay - lack);
        if (!ended) emit(std::max<long>(end_cs - pending_cs, kMinDelay));
    }
}

// One page from the queue: merged into the pending picture or making it a
// frame of its own.
void GifRecorder::Impl::take(Slot& slot) {
    const long cs = centis(slot.t);
    if (!have_pending) {
        // The first page: the file starts with its colours as the global
        // table of 16 (4 bits of colour resolution, unsorted), background 0.
        std::memcpy(global_rgb, slot.pic->rgb, sizeof global_rgb);
        static const char version[] = "GIF89a";
        out.insert(out.end(), version, version + 6);
        le16(kPageWidth);
        le16(kPageHeight);
        out.push_back(0x80 | (4 - 1) << 4 | (4 - 1));
        out.push_back(0);
        // A pixel is 35:48 as wide as high, for the 4:3 look: (32 + 15) / 64.
        out.push_back(32);
        for (uint32_t c : global_rgb) {
            out.push_back(static_cast<uint8_t>(c >> 16));
            out.push_back(static_cast<uint8_t>(c >> 8));
            out.push_back(static_cast<uint8_t>(c));
        }
        // Loop forever, as people expect of a recording shown on a page: the
        // application extension NETSCAPE2.0 with a loop count of 0.
        static const uint8_t loop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                       3, 1, 0, 0, 0};
        out.insert(out.end(), loop, loop + sizeof loop);
        std::swap(pending, slot.pic);
        pending_cs = cs;
        have_pending = true;
        return;  // the header reaches the file with the first frame
    }
    if (same_picture(*slot.pic, *pending)) return;  // a held picture is one long frame
    if (cs - pending_cs < kMinDelay) {
        std::swap(pending, slot.pic);  // shown within the same 0.02 s: the last one stays
        return;
    }
    if (!emit(cs - pending_cs)) return;
    std::swap(pending, slot.pic);
    pending_cs = cs;
}

// The pending picture as a frame of its own: what changed since the shown one.
bool GifRecorder::Impl::put_pending(long delay) {
    Rect r{0, 0, kPageWidth, kPageHeight};
    // New colours change every pixel on view: the whole page again.
    if (have_shown && same_colours(*pending, *shown)) {
        r = changed_rect(pending->page, shown->page);
        if (r.w == 0) r = {0, 0, 1, 1};  // merges came back to the same picture
    }
    return put_frame(r, delay, std::memcmp(pending->rgb, global_rgb, sizeof global_rgb) != 0);
}

// The pending picture, held until held_cs, into the file before it is done.
void GifRecorder::Impl::write_held(long held_cs) {
    if (!put_pending(std::min<long>(held_cs - pending_cs, kMaxDelay))) return;
    pending_written = true;
    *shown = *pending;
    have_shown = true;
}

// Writes the pending picture as a frame lasting delay hundredths.
bool GifRecorder::Impl::emit(long delay) {
    const bool local = std::memcmp(pending->rgb, global_rgb, sizeof global_rgb) != 0;
    long first = std::min<long>(delay, kMaxDelay);
    if (pending_written) {
        if (!set_written_delay(first)) return false;
        pending_written = false;
    } else if (!put_pending(first)) {
        return false;
    }
    // Past the field's range the picture goes on in frames of one pixel.
    for (long left = delay - first; left > 0; left -= first) {
        first = std::min<long>(left, kMaxDelay);
        if (!put_frame({0, 0, 1, 1}, std::max<long>(first, kMinDelay), local)) return false;
    }
    std::swap(pending, shown);
    have_shown = true;
    return true;
}

bool GifRecorder::Impl::put_frame(const Rect& r, long delay, bool local_colours) {
    // The graphic control extension: the next frame draws over this one
    // (disposal 1), no transparent colour (index 0xFF, flag off). The delay's
    // two bytes follow the extension's introducer, label, size and flags.
    const size_t gce_at = out.size();
    out.insert(out.end(), {0x21, 0xF9, 4, 1 << 2});
    le16(static_cast<int>(delay));
    out.insert(out.end(), {0xFF, 0});
    // The image's descriptor, its own colours if any, and its pixels.
    out.push_back(0x2C);
    le16(r.x);
    le16(r.y);
    le16(r.w);
    le16(r.h);
    out.push_back(local_colours ? 0x80 | 3 : 0);  // a table of 2^(3 + 1) colours
    if (local_colours) {
        for (uint32_t c : pending->rgb) {
            out.push_back(static_cast<uint8_t>(c >> 16));
            out.push_back(static_cast<uint8_t>(c >> 8));
            out.push_back(static_cast<uint8_t>(c));
        }
    }
    lzw.encode(&pending->page.px[r.y][r.x], kPageWidth, r.w, r.h, out);
    // The first unit starts the file and holds the header too.
    const bool first = length == 0;
    const size_t base = first ? 0 : length - 1;
    if (!flush(first)) return false;
    delay_at = base + gce_at + 4;
    written_delay = delay;
    ++summary.frames;
    summary.centiseconds += delay;
    return true;
}

// The delay of the frame written last, now that it is known: two bytes in
// place, so the file is whole before and after.
bool GifRecorder::Impl::set_written_delay(long delay) {
    if (delay == written_delay) return true;
    const uint8_t le[2] = {static_cast<uint8_t>(delay & 0xFF), static_cast<uint8_t>(delay >> 8)};
    ssize_t w;
    do {
        w = pwrite(fd, le, 2, static_cast<off_t>(delay_at));
    } while (w < 0 && errno == EINTR);
    if (w != 2) {
        fail(std::strerror(w < 0 ? errno : EIO));
        return false;
    }
    summary.centiseconds += delay - written_delay;
    written_delay = delay;
    return true;
}

// Puts what giflib wrote since the last flush into the file, so that the file
// is a whole GIF again afterwards: the new bytes go over the old trailer and
// end with a trailer of their own. The first byte is written last, so that
// until the unit is wholly on disk the old trailer still ends the GIF; a
// failed write is cut off again.
bool GifRecorder::Impl::flush(bool first) {
    out.push_back(kTrailer);
    const size_t base = first ? 0 : length - 1;  // where the unit starts
    const size_t new_length = base + out.size();
    if (new_length > limit) {
        out.clear();
        fail("the file reached its size limit (" + counted(static_cast<long>(limit), "byte") + ")");
        return false;
    }
    auto put = [this](const uint8_t* p, size_t n, size_t at) {
        while (n > 0) {
            const ssize_t w = pwrite(fd, p, n, static_cast<off_t>(at));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            p += w;
            n -= static_cast<size_t>(w);
            at += static_cast<size_t>(w);
        }
        return true;
    };
    const bool ok = first ? put(out.data(), out.size(), 0)
                          : put(out.data() + 1, out.size() - 1, base + 1) && put(out.data(), 1, base);
    if (!ok) {
        const int err = errno;
        if (ftruncate(fd, static_cast<off_t>(length)) != 0) {
            // Cannot happen on a file we could write; say so rather than hide it.
            fail(std::string("could not cut off a failed write: ") + std::strerror(errno));
        } else {
            fail(std::strerror(err != 0 ? err : ENOSPC));
        }
        out.clear();
        return false;
    }
    length = new_length;
    out.clear();
    return true;
}

void GifRecorder::Impl::fail(const std::string& why) {
    if (summary.stopped_by.empty()) summary.stopped_by = why;
    std::lock_guard<std::mutex> lk(mu);
    ended = true;
    cv.notify_all();  // a frame loop waiting for a slot goes on
}

std::string describe(const RecordSummary& s) {
    if (!s.ok()) {
        return "recording failed" + (s.stopped_by.empty() ? std::string() : ": " + s.stopped_by) +
               "; nothing saved";
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f s", s.centiseconds / 100.0);
    std::string text = "saved " + printable(s.path) + " (" + counted(s.frames, "frame") + ", " + seconds +
                       ", " + counted(static_cast<long>(s.bytes), "byte") + ")";
    if (!s.stopped_by.empty()) text = "recording stopped: " + s.stopped_by + "; " + text;
    return text;
}

}  // namespace pc
