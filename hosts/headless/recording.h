// A GIF recording of what a headless host shows, attached as its frame
// observer. Header only: the headless host links no giflib; a tool that
// records links ringfiles.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <fcntl.h>

#include "hosts/files/gif_recorder.h"
#include "hosts/headless/headless.h"

namespace pc {

class HeadlessRecording final : public FrameObserver {
  public:
    // Records into a new GIF file at path (never over an existing one),
    // timed by the emulated display's clock. False, with errno, when the
    // file cannot be made.
    bool start(const std::string& path, size_t limit = GifRecorder::kDefaultLimit) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        // Waiting, never dropping: a script gives the same file on every run.
        recorder_ = std::make_unique<GifRecorder>(fd, path, limit, GifRecorder::WhenBehind::Wait);
        return true;
    }
    // What the recording holds once the display closed.
    const RecordSummary& summary() const { return summary_; }

    void frame(const Page& page, const uint32_t rgb[16], double seconds) override {
        if (recorder_ != nullptr) recorder_->frame(page, rgb, seconds);
    }
    // The recording ends with the display's first closing.
    void closed(double seconds) override {
        if (recorder_ != nullptr) summary_ = recorder_->stop(seconds);
        recorder_.reset();
    }

  private:
    std::unique_ptr<GifRecorder> recorder_;
    RecordSummary summary_;
};

}  // namespace pc
