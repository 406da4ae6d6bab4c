// Signals while a window is open wait for the program's own way out, then end
// the process by themselves; without a window, a second signal, or a fault,
// they end it at once.
#include "hosts/terminal/signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs body in a child process and returns its wait status; the body ends
// the child itself (its return is the exit status).
template <class F>
int status_of(F body) {
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        pc::install_signal_handlers();
        std::exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

bool ended_by(int status, int sig) { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }

// The window host's way: signals deferred while the display is open, the
// program ends normally (here: returns 0 from main), exit ends it by the signal.
TEST(Signals, WhileAWindowIsOpenTheSignalWaitsAndThenEndsTheProcess) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGPIPE, SIGALRM, SIGRTMIN}) {
        SCOPED_TRACE(strsignal(sig));
        const int status = status_of([sig] {
            pc::defer_signals(true);
            raise(sig);
            if (pc::pending_signal() != sig) return 3;  // it ended the program, or was lost
            pc::defer_signals(false);                     // the window closes
            return 0;                                     // main returns
        });
        EXPECT_TRUE(ended_by(status, sig)) << status;
    }
}

TEST(Signals, ASecondSignalWhileOneWaitsEndsAtOnce) {
    const int status = status_of([] {
        pc::defer_signals(true);
        raise(SIGINT);
        raise(SIGTERM);  // a program stuck somewhere: killed all the same
        return 3;
    });
    EXPECT_TRUE(ended_by(status, SIGTERM)) << status;
}

TEST(Signals, WithoutAWindowOrForAFaultTheEndIsAtOnce) {
    EXPECT_TRUE(ended_by(status_of([] {
        raise(SIGUSR2);
        return 3;
    }), SIGUSR2));
    EXPECT_TRUE(ended_by(status_of([] {
        pc::defer_signals(true);
        raise(SIGABRT);  // a fault: nothing can go on after it
        return 3;
    }), SIGABRT));
}

TEST(Signals, NoSignalMeansTheProgramsOwnStatus) {
    const int status = status_of([] {
        pc::defer_signals(true);
        pc::end_by_pending_signal();  // returns when none is recorded
        return 7;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
}

// What whoever started the program ignores (nohup) stays ignored.
TEST(Signals, AnIgnoredSignalStaysIgnored) {
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGHUP, SIG_IGN);
        pc::install_signal_handlers();
        raise(SIGHUP);
        _exit(pc::pending_signal() == 0 ? 0 : 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
