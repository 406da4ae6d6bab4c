// A connection to the X display tried in a child process, waited for with a
// timeout. Not on a thread: once a process has had a second thread, every
// stdio read in it takes a lock, and Xlib reads the input method's
// half-megabyte compose table a character at a time: SDL's video start took
// a quarter more instructions (measured).
#include "hosts/window/x11_probe.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>

namespace pc {

namespace {

// The child: the handlers it inherited are the program's (they would put the
// terminal back), so signals take their default action in it; it dies with
// the program.
[[noreturn]] void probe_child(const char* name, int done_fd, pid_t parent) {
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction old = {};
        if (sig == SIGKILL || sig == SIGSTOP || sigaction(sig, nullptr, &old) != 0) continue;
        if ((old.sa_flags & SA_SIGINFO) != 0 || (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN))
            signal(sig, SIG_DFL);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);  // the program ended before that took hold
    Display* d = XOpenDisplay(name);
    if (d != nullptr) XCloseDisplay(d);
    const char opened = d != nullptr ? 1 : 0;
    const ssize_t written = write(done_fd, &opened, 1);
    _exit(written == 1 ? 0 : 1);
}

void (*g_lost)() = nullptr;

int connection_lost(Display*) {
    g_lost();
    return 0;  // not reached: g_lost ends the process
}

// The first refused request since the last look (Xlib allows no requests
// inside the handler).
Display* g_refused_on = nullptr;
XErrorEvent g_refused = {};

int request_refused(Display* d, XErrorEvent* e) {
    if (g_refused_on == nullptr) {
        g_refused_on = d;
        g_refused = *e;
    }
    return 0;
}

}  // namespace

DisplayAnswer x11_display_answers(const char* name, int timeout_ms) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return DisplayAnswer::Opened;  // not asked: SDL tries for itself
    const pid_t self = getpid();
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return DisplayAnswer::Opened;
    }
    if (child == 0) {
        close(fds[0]);
        probe_child(name, fds[1], self);
    }
    close(fds[1]);
    // The byte says how the open went; the end of the pipe without it (the
    // child ended some other way) leaves the question to SDL.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    bool answered = false;
    char opened = 1;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p = {fds[0], POLLIN, 0};
        const int n = poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (n > 0) {
            answered = true;
            if (read(fds[0], &opened, 1) != 1) opened = 1;
            break;
        }
        if (n == 0 || errno != EINTR) break;
    }
    close(fds[0]);
    if (!answered) kill(child, SIGKILL);  // stuck inside Xlib for good
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (!answered) return DisplayAnswer::Silent;
    return opened != 0 ? DisplayAnswer::Opened : DisplayAnswer::Refused;
}

void on_x11_connection_lost(void (*fn)()) {
    g_lost = fn;
    XSetIOErrorHandler(fn != nullptr ? connection_lost : nullptr);
    XSetErrorHandler(fn != nullptr ? request_refused : nullptr);
    g_refused_on = nullptr;
}

bool x11_errors_settled(int timeout_ms, std::string* what) {
    Display* d = g_refused_on;
    if (d == nullptr) return true;
    // A server that is going away closes the connection within moments:
    // a round trip then fails and the lost handler ends the process.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeout_ms);
    do {
        XSync(d, False);
        poll(nullptr, 0, 50);
    } while (Clock::now() < end);
    char text[256] = {};
    XGetErrorText(d, g_refused.error_code, text, sizeof text);
    *what = std::string(text) + " (request " + std::to_string(g_refused.request_code) + "." +
            std::to_string(g_refused.minor_code) + ")";
    g_refused_on = nullptr;
    return false;
}

}  // namespace pc
