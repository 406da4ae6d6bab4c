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

// timeout(1) signals the process and then its group: the same signal twice
// within a moment is one request, and the program still goes its own way out.
// The same one again later is a second request.
TEST(Signals, TheSameSignalTwiceAtOnceIsOneRequest) {
    int went_on[2];
    ASSERT_EQ(pipe(went_on), 0);
    int status = status_of([&] {
        pc::defer_signals(true);
        raise(SIGTERM);
        raise(SIGTERM);
        if (pc::pending_signal() != SIGTERM) return 3;
        usleep(100000);
        raise(SIGTERM);  // still the same moment
        pc::defer_signals(false);
        return write(went_on[1], "y", 1) == 1 ? 0 : 4;  // its own way out
    });
    close(went_on[1]);
    char c = 0;
    EXPECT_EQ(read(went_on[0], &c, 1), 1) << "the second signal ended the program at once";
    close(went_on[0]);
    EXPECT_TRUE(ended_by(status, SIGTERM)) << status;
    status = status_of([] {
        pc::defer_signals(true);
        raise(SIGTERM);
        usleep(700000);
        raise(SIGTERM);  // asked again: the program is stuck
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
