// Screenshots, recordings, and the title that tells of them.
#include "hosts/window/window_impl.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>

#include "hosts/cli/user_folders.h"
#include "hosts/files/numbered_file.h"
#include "hosts/files/png_file.h"
#include "pc/printable.h"

namespace pc {

namespace {

// How long the title says what was saved, or that it was not.
constexpr std::chrono::seconds kSavedShown{4};

// How much of the reason a file was not saved the title holds.
constexpr size_t kTitleReason = 100;

}  // namespace

// The program's name, and what it is doing besides.
std::string WindowHost::Impl::title() const {
    std::string t = name;
    if (recorder != nullptr) t += " - recording";
    if (keys.held()) t += " - paused (press a key)";
    if (!note.empty()) t += " - " + note;
    return t;
}

void WindowHost::Impl::show_title() {
    if (window == nullptr) return;
    SDL_SetWindowTitle(window, title().c_str());
}

// Where numbered files go: the program's name, behind the save folder,
// which is made when first needed. Empty, with the reason, when it cannot be.
std::string WindowHost::Impl::file_prefix(std::string* why) const {
    if (options.save_folder.empty()) return name;
    if (!make_folders(options.save_folder)) {
        *why = "cannot make the folder " + printable(options.save_folder) + ": " + std::strerror(errno);
        return {};
    }
    return options.save_folder + "/" + name;
}

// The file's name in the title for a moment.
void WindowHost::Impl::said_saved(const std::string& file) {
    const size_t slash = file.rfind('/');
    note = "saved " + printable(slash == std::string::npos ? file : file.substr(slash + 1));
    note_until = Clock::now() + kSavedShown;
    show_title();
}

// The same for a file that could not be saved, which a menu user would
// otherwise never learn of.
void WindowHost::Impl::said_not_saved(const std::string& why) {
    note = "not saved: " + printable(why, kTitleReason);
    note_until = Clock::now() + kSavedShown;
    show_title();
}

// Into path, or the first free <program>-NNNN.gif when it is empty; never
// over an existing file. The file of --record was made before the window.
void WindowHost::Impl::start_recording(const std::string& path) {
    std::string file = path, why;
    int fd = -1;
    if (!path.empty() && path == options.record_path && options.record_fd >= 0) {
        fd = options.record_fd;
        options.record_fd = -1;
    } else if (!path.empty()) {
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    } else if (const std::string prefix = file_prefix(&why); !prefix.empty()) {
        fd = create_numbered_file(prefix.c_str(), "gif", &file);
    } else {
        std::fprintf(stderr, "%s: could not start a recording: %s\n", name.c_str(), why.c_str());
        said_not_saved(why);
        return;
    }
    if (fd < 0) {
        const int e = errno;
        std::fprintf(stderr, "%s: could not start a recording%s%s: %s\n", name.c_str(),
                     path.empty() ? "" : " into ", printable(path).c_str(), std::strerror(e));
        said_not_saved(std::strerror(e));
        return;
    }
    recorder = std::make_unique<GifRecorder>(fd, file, options.record_limit);
    std::fprintf(stderr, "recording %s\n", printable(file).c_str());
    if (shown != nullptr) recorder->frame(*shown, rgb, now_seconds());  // what is on view now
    show_title();
}

// Finishes the file and says what it holds.
void WindowHost::Impl::stop_recording() {
    if (recorder == nullptr) return;
    const RecordSummary summary = recorder->stop(now_seconds());
    recorder.reset();
    std::fprintf(stderr, "%s\n", describe(summary).c_str());
    if (summary.ok()) {
        said_saved(summary.path);
        return;
    }
    said_not_saved(summary.stopped_by.empty() ? "the recording failed" : summary.stopped_by);
}

// Between pages: a recording that stopped by itself (full disk, size limit)
// is finished and said; otherwise the page on view is still on view now.
void WindowHost::Impl::tend_recording() {
    if (recorder == nullptr) return;
    if (recorder->ended())
        stop_recording();
    else
        recorder->hold(now_seconds());
}

// A screenshot of the kind the options ask for; the file's name, or empty.
// The window's kind is the picture the scaler makes for the window's
// present size, whichever presenter shows it.
std::string WindowHost::Impl::screenshot(std::string* why) {
    if (shown == nullptr) return {};
    const std::string prefix = file_prefix(why);
    if (prefix.empty()) return {};
    if (options.shot == ShotKind::Page) return save_screenshot(prefix.c_str(), *shown, rgb, why);
    const Rect r = plan.picture;
    if (r.w <= 0 || r.h <= 0) {
        *why = "the window shows no picture";
        return {};
    }
    std::vector<uint32_t> px(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
    scale_picture(plan, *shown, rgb, px.data(), static_cast<size_t>(r.w) * 4);
    return save_picture(prefix.c_str(), r.w, r.h, px.data(), why);
}

}  // namespace pc
