// The headless host: a key script in, frames out, no waiting.
#include "hosts/headless/headless.h"

#include <cstring>

#include "pc/graphics.h"

namespace pc {

HeadlessHost& HeadlessHost::keys(std::string_view chars) {
    for (char c : chars) key(static_cast<uint8_t>(c));
    return *this;
}

HeadlessHost& HeadlessHost::key(uint8_t code) {
    steps_.push_back({Step::Codes, {code, 0}, 1});
    return *this;
}

HeadlessHost& HeadlessHost::ext(uint8_t scan) {
    steps_.push_back({Step::Codes, {0, scan}, 2});
    return *this;
}

HeadlessHost& HeadlessHost::line(std::string_view text) {
    keys(text);
    return key(13);
}

HeadlessHost& HeadlessHost::wait(int frames) {
    steps_.push_back({Step::Wait, {0, 0}, frames});
    return *this;
}

HeadlessHost& HeadlessHost::close_window() {
    steps_.push_back({Step::Close, {0, 0}, 0});
    return *this;
}

HeadlessHost::~HeadlessHost() { close_display(); }

int HeadlessHost::open_display(int refresh_hz) {
    if (!has_display) return grNoDisplay;
    open_ = true;
    if (refresh_hz > 0) refresh_hz_ = refresh_hz;
    return grOk;
}

void HeadlessHost::close_display() {
    const bool was_open = open_;
    open_ = false;
    // The last page lasted its refresh, and any wait after it.
    if (was_open && observer_ != nullptr) observer_->closed(seconds());
}

void HeadlessHost::show(const Page& page, const uint32_t rgb[16]) {
    const long number = shown_++;
    if (observer_ != nullptr) observer_->frame(page, rgb, seconds());
    if (hook_ != nullptr) hook_(page, rgb, number, hook_ctx_);
    if (keep_ > 0 || copy_hook_ != nullptr) {
        Frame& f = frames_.emplace_back();
        f.number = static_cast<int>(number);
        std::memcpy(f.px.data(), page.px, f.px.size());
        std::memcpy(f.rgb.data(), rgb, sizeof(uint32_t) * 16);
        if (copy_hook_ != nullptr) copy_hook_(f, copy_hook_ctx_);
        while (frames_.size() > keep_) frames_.pop_front();
    }
    ++ticks_;  // the hooks saw this page's own time
}

bool HeadlessHost::poll(KeyQueue* queue, bool wait) {
    if (frame_limit_ >= 0 && shown_ >= frame_limit_) return false;
    if (time_limit_ >= 0 && seconds() >= time_limit_) return false;
    bool fed = false;
    while (next_ < steps_.size()) {
        const Step& s = steps_[next_];
        if (s.kind == Step::Wait) {
            // Counted from when the keys before it were handed over; those
            // come first.
            if (wait_until_ < 0) wait_until_ = shown_ + s.n;
            if (fed) return true;
            // A program that waits for a key does not count frames: the
            // user is done waiting once the program asks.
            if (shown_ < wait_until_ && !wait) return true;
            if (shown_ < wait_until_) ticks_ += wait_until_ - shown_;  // held that long
            wait_until_ = -1;
            ++next_;
            continue;
        }
        if (s.kind == Step::Close) {
            if (fed) return true;
            ++next_;
            end_status_ = 0;
            return false;
        }
        if (!queue->push(s.codes, s.n)) return true;  // full: the rest comes later
        fed = true;
        ++next_;
    }
    return fed || !queue->empty();
}

int HeadlessHost::text_getch() {
    while (next_ < steps_.size()) {
        const Step& s = steps_[next_];
        if (s.kind != Step::Codes) {
            ++next_;
            continue;
        }
        // A two-code key reaches text mode one code at a time.
        if (s.n == 2 && !second_pending_) {
            second_pending_ = true;
            return s.codes[0];
        }
        second_pending_ = false;
        ++next_;
        return s.codes[s.n - 1];
    }
    return -1;
}

}  // namespace pc
