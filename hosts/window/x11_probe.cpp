// A connection to the X display tried on a thread, waited for with a timeout.
#include "hosts/window/x11_probe.h"

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace pc {

namespace {

// Shared with the probe thread, which may outlive the wait.
struct Probe {
    std::mutex mutex;
    std::condition_variable done_cv;
    bool done = false;
};

}  // namespace

bool x11_display_answers(const char* name, int timeout_ms) {
    auto probe = std::make_shared<Probe>();
    const std::string display = name != nullptr ? name : "";
    std::thread([probe, display, has_name = name != nullptr] {
        Display* d = XOpenDisplay(has_name ? display.c_str() : nullptr);
        if (d != nullptr) XCloseDisplay(d);
        {
            std::lock_guard<std::mutex> lock(probe->mutex);
            probe->done = true;
        }
        probe->done_cv.notify_one();
    }).detach();
    std::unique_lock<std::mutex> lock(probe->mutex);
    return probe->done_cv.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                   [&] { return probe->done; });
}

}  // namespace pc
