// A recording of the pages on view as an animated GIF: a host hands over each
// page as it shows it, with the time; a thread of its own encodes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "pc/page.h"

namespace pc {

// What a finished recording holds.
struct RecordSummary {
    std::string path;
    long frames = 0;          // GIF frames written
    long centiseconds = 0;    // their delays added up
    size_t bytes = 0;         // the file's size
    long waits = 0;           // times the frame loop waited for the encoder
    long dropped = 0;         // pages on view less than 0.02 s dropped while it was behind
    std::string stopped_by;   // empty, or why it stopped before it was asked to
    double encode_seconds = 0;  // CPU time of the encoder thread
    bool ok() const { return frames > 0; }
};

// The encoder thread's name, as /proc/PID/task/TID/comm gives it.
inline constexpr char kEncoderThreadName[] = "ring-gif";

class GifRecorder {
  public:
    // The default size limit of a recording.
    static constexpr size_t kDefaultLimit = 256u * 1024 * 1024;
    // Queued pages between the frame loop and the encoder (about 220 KB each).
    static constexpr int kQueue = 8;

    // What the frame loop does when the queue is full.
    enum class WhenBehind {
        DropShort,  // drop the newest queued page if it was on view less than 0.02 s, else wait
        Wait,       // wait: the same file whatever the threads do (scripted runs)
    };

    // Where the pages are encoded: on a thread of the recorder's own, or at
    // once in frame() and hold(), where there are no threads (the browser's
    // build). The file is the same either way.
    enum class Encoder { OwnThread, CallersThread };

    // Records into fd, an empty file just created as path; the recorder owns
    // fd from here on. The file never grows past limit (nor past the
    // process's file size limit).
    GifRecorder(int fd, std::string path, size_t limit, WhenBehind behind = WhenBehind::DropShort,
                Encoder where = Encoder::OwnThread);
    ~GifRecorder();  // stops at the time of the last page
    GifRecorder(const GifRecorder&) = delete;
    GifRecorder& operator=(const GifRecorder&) = delete;

    // The page now on view and its colours (0x00RRGGBB), shown at `seconds`
    // on the host's clock; the first page starts the recording. Cheap: one
    // copy into the queue. When the queue is full (the encoder is behind),
    // see WhenBehind: a page on view less than 0.02 s may give its place to
    // the next, as the GIF merges such pages anyway; no other is ever lost,
    // the frame loop waits for the encoder instead.
    void frame(const Page& page, const uint32_t rgb[16], double seconds);
    // The page handed over last is still on view at `seconds` (the program
    // waits for a key, say): once it has been 0.02 s it goes into the file,
    // so that the file holds it even if the program is killed. Cheap.
    void hold(double seconds);
    // True once the recording stopped by itself (full disk, size limit); the
    // host then calls stop() and says so.
    bool ended() const;
    // Ends the recording at `seconds`: the last page lasts until then. Waits
    // for the encoder and finishes the file; a recording with no frame is
    // removed. Later calls return the same summary.
    RecordSummary stop(double seconds);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// What a host says on standard error when a recording ends.
std::string describe(const RecordSummary& summary);

}  // namespace pc
