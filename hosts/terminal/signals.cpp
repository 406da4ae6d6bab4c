// Signals that end the program: recorded while a window is open, at once
// otherwise, and always with the terminal put back first.
#include "hosts/terminal/signals.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "hosts/terminal/terminal.h"

namespace pc {

namespace {

// Read and written by the handlers: only sig_atomic_t.
volatile sig_atomic_t g_defer = 0;
volatile sig_atomic_t g_pending = 0;
bool g_installed = false;

// Signals whose default action ends the process and that can come from
// outside at any moment: the program may finish its frame first.
constexpr int kEnding[] = {
    SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Faults: the program cannot go on after one, so they never wait.
constexpr int kFaults[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

// Raises sig with its default action; inside its own handler the signal is
// blocked, so it is let through first. Returns only for a stop (when
// continued).
void raise_with_default(int sig) {
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

[[noreturn]] void die_by(int sig) {
    raise_with_default(sig);
    _exit(128 + sig);  // not reached: the default action ends the process
}

bool is_fault(int sig) {
    for (int f : kFaults)
        if (f == sig) return true;
    return false;
}

void on_ending_signal(int sig) {
    if (g_defer && g_pending == 0 && !is_fault(sig)) {
        g_pending = sig;  // the window host's poll ends the program
        return;
    }
    terminal_restore();
    die_by(sig);
}

// A handler goes only where the signal would end (or stop) the program by
// default; a signal that someone else handles or ignores is left alone.
void hook(int sig, void (*fn)(int), const sigset_t& mask) {
    struct sigaction old = {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler != SIG_DFL) return;
    struct sigaction sa = {};
    sa.sa_handler = fn;
    sa.sa_flags = SA_RESTART;
    sa.sa_mask = mask;
    sigaction(sig, &sa, nullptr);
}

// Ctrl+Z: stop with the terminal as the shell expects it, and go back to raw
// mode when continued in the middle of a read.
void on_stop_signal(int sig) {
    const bool was_raw = terminal_suspend();
    raise_with_default(sig);  // stops here until SIGCONT
    struct sigaction sa = {};
    sa.sa_handler = on_stop_signal;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
    if (was_raw) terminal_resume();
}

}  // namespace

void install_signal_handlers() {
    if (g_installed) return;
    g_installed = true;
    std::atexit(terminal_restore);
    std::atexit(end_by_pending_signal);  // runs first: exit's last word
    // While one handler runs, the others wait: one signal decides at a time.
    sigset_t mask;
    sigemptyset(&mask);
    for (int sig : kEnding) sigaddset(&mask, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&mask, sig);
    for (int sig : kEnding) hook(sig, on_ending_signal, mask);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) hook(sig, on_ending_signal, mask);
    for (int sig : kFaults) hook(sig, on_ending_signal, mask);
    hook(SIGTSTP, on_stop_signal, mask);
    struct sigaction old = {};
    if (sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
}

void defer_signals(bool on) { g_defer = on ? 1 : 0; }

int pending_signal() { return g_pending; }

void end_by_pending_signal() {
    const int sig = g_pending;
    if (sig == 0) return;
    std::fflush(nullptr);
    terminal_restore();
    die_by(sig);
}

}  // namespace pc
