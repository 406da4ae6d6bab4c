// The terminal in text mode, driven through a pseudo-terminal: raw single
// keys without echo, the mode put back (also when Ctrl+C ends the program),
// and input that is no terminal.
#include "hosts/terminal/terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A child process on its own pseudo-terminal; the test types into the
// master side and reads what the child (and the terminal's echo) wrote.
class PtyChild {
  public:
    template <class F>
    explicit PtyChild(F body) {
        pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            std::fflush(stdout);
            _exit(body());
        }
    }
    ~PtyChild() {
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    termios mode() const {
        termios t = {};
        tcgetattr(master_, &t);
        return t;
    }
    // Waits until the child's terminal is in raw mode (it is inside a read).
    bool wait_raw() const {
        for (int i = 0; i < 500; ++i) {
            if ((mode().c_lflag & (ICANON | ECHO)) == 0) return true;
            usleep(10000);
        }
        return false;
    }
    void type(const std::string& s) const { ASSERT_EQ(write(master_, s.data(), s.size()), ssize_t(s.size())); }

    // What the terminal showed until it holds want (or 5 s passed).
    std::string read_until(const std::string& want) {
        for (int i = 0; i < 500 && seen_.find(want) == std::string::npos; ++i) {
            pollfd p = {master_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            char buf[256];
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) break;  // the child is gone
            seen_.append(buf, static_cast<size_t>(n));
        }
        return seen_;
    }
    int wait_status() {
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                return status;
            }
            usleep(10000);
        }
        return -1;
    }

  private:
    int master_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
    std::string seen_;
};

bool cooked(const termios& t) {
    return (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
}

// Reads n keys and prints each one's code as " <code>", then whether the
// terminal was back in its normal mode after the last one.
int print_keys(int n) {
    for (int i = 0; i < n; ++i) {
        const int c = pc::terminal_getch();
        std::printf(" %d", c);
        std::fflush(stdout);
    }
    termios t = {};
    tcgetattr(STDIN_FILENO, &t);
    std::printf(cooked(t) ? " cooked." : " raw.");
    std::fflush(stdout);
    return 0;
}

TEST(Terminal, GetchReadsOneKeyRawWithoutEchoAndRestores) {
    // The child looks at its terminal's first mode itself: the parent may
    // look only after the child has made it raw.
    PtyChild child([] {
        termios t = {};
        tcgetattr(STDIN_FILENO, &t);
        return cooked(t) ? print_keys(1) : 3;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.wait_raw());
    child.type("x");  // no Enter: a cooked terminal would hold it back
    // No echo: nothing but the child's own output comes before the code.
    EXPECT_EQ(child.read_until("."), " 120 cooked.");
    EXPECT_EQ(child.wait_status(), 0);
}

TEST(Terminal, KeysWithoutACharacterGiveZeroAndTheirScanCode) {
    PtyChild child([] { return print_keys(7); });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.wait_raw());
    child.type("\x1b[C\x1b[5~\x1bOQ");  // Right, PgUp, F2 as an xterm sends them
    EXPECT_EQ(child.read_until(" 60"), " 0 77 0 73 0 60");
    ASSERT_TRUE(child.wait_raw());
    child.type("\x1b");  // Escape on its own
    EXPECT_EQ(child.read_until("."), " 0 77 0 73 0 60 27 cooked.");
    EXPECT_EQ(child.wait_status(), 0);
}

// Every signal whose default action ends the program, at a raw read (the
// halt prompt): the terminal is back in its normal mode and the program ends
// by that signal. Ctrl+C and Ctrl+\ come typed, the rest as kill(1) sends.
TEST(Terminal, SignalsEndTheProgramWithTheTerminalRestored) {
    const int signals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN,
                           SIGRTMIN + 5, SIGRTMAX, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL,
                           SIGTRAP, SIGSYS};
    for (const int sig : signals) {
        SCOPED_TRACE(strsignal(sig));
        // A sanitizer's own fault handlers are left to it.
        struct sigaction now = {};
        sigaction(sig, nullptr, &now);
        if (now.sa_handler != SIG_DFL) continue;
        PtyChild child([] {
            const rlimit no_core = {0, 0};
            setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT and the faults would dump one
            return print_keys(1);
        });
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(child.wait_raw());
        if (sig == SIGINT)
            child.type("\x03");
        else if (sig == SIGQUIT)
            child.type("\x1c");
        else
            kill(child.pid(), sig);
        const int status = child.wait_status();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_TRUE(cooked(child.mode()));
    }
}

// The same at a real viewer's halt prompt (no display, no driver file).
TEST(Terminal, AViewersHaltPromptPutsTheTerminalBackOnSignals) {
    for (const int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        PtyChild child([] {
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("BGIPATH", "/nonexistent", 1);
            execl(RING_BIN_DIR "/wirering", "wirering", static_cast<char*>(nullptr));
            return 127;
        });
        ASSERT_TRUE(child.started());
        EXPECT_NE(child.read_until("halt:").find("Press any key to halt:"), std::string::npos);
        ASSERT_TRUE(child.wait_raw());
        kill(child.pid(), sig);
        const int status = child.wait_status();
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_TRUE(cooked(child.mode()));
    }
}

// Ctrl+Z stops the program with the terminal in its normal mode; continued,
// it reads its key in raw mode again. The kernel drops stop signals for a
// process group that no shell looks after, so the child on the terminal
// plays the shell: the program runs in a foreground group of its own.
TEST(Terminal, AStopGivesTheTerminalBackAndContinuingTakesItAgain) {
    PtyChild child([] {
        const pid_t program = fork();
        if (program == 0) {
            setpgid(0, 0);
            while (tcgetpgrp(STDIN_FILENO) != getpgrp()) usleep(1000);
            _exit(print_keys(1));
        }
        setpgid(program, program);
        tcsetpgrp(STDIN_FILENO, program);
        int status = 0;
        if (waitpid(program, &status, WUNTRACED) != program || !WIFSTOPPED(status)) return 10;
        termios t = {};
        tcgetattr(STDIN_FILENO, &t);
        std::printf(cooked(t) ? " stopped cooked" : " stopped raw");
        std::fflush(stdout);
        kill(program, SIGCONT);
        if (waitpid(program, &status, 0) != program) return 11;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 12;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.wait_raw());
    child.type("\x1a");
    EXPECT_NE(child.read_until(" stopped cooked").find(" stopped cooked"), std::string::npos);
    ASSERT_TRUE(child.wait_raw());
    child.type("x");
    EXPECT_NE(child.read_until("cooked.").find(" 120 cooked."), std::string::npos);
    EXPECT_EQ(child.wait_status(), 0);
}

// Standard input that is no terminal: bytes as they come, and -1 at once
// (and again) at the end, so that nothing waits for a key that never comes.
TEST(Terminal, InputThatIsNoTerminalEndsAtOnce) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
        close(fds[1]);
        const int a = pc::terminal_getch(), b = pc::terminal_getch();
        const int end1 = pc::terminal_getch(), end2 = pc::terminal_getc();
        _exit(a == 'a' && b == 0x1b && end1 == -1 && end2 == -1 ? 0 : 1);
    }
    close(fds[0]);
    ASSERT_EQ(write(fds[1], "a\x1b", 2), 2);
    close(fds[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A descriptor that someone left non-blocking (O_NONBLOCK is shared by every
// process on the terminal): no key yet is not the end of input.
TEST(Terminal, ANonBlockingInputStillWaitsForItsKey) {
    for (const bool tty : {true, false}) {
        SCOPED_TRACE(tty ? "terminal" : "pipe");
        int fds[2] = {-1, -1};
        if (!tty) {
            ASSERT_EQ(pipe(fds), 0);
        }
        PtyChild child([fds, tty] {
            if (!tty) {
                dup2(fds[0], STDIN_FILENO);
                close(fds[0]);
                close(fds[1]);
            }
            fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
            const int key = pc::terminal_getch();
            std::printf("[%d]", key);
            std::fflush(stdout);
            return 0;
        });
        ASSERT_TRUE(child.started());
        if (!tty) close(fds[0]);
        if (tty) {
            ASSERT_TRUE(child.wait_raw());
        }
        usleep(300000);
        int early = 0;
        EXPECT_EQ(waitpid(child.pid(), &early, WNOHANG), 0) << "it did not wait: " << child.read_until("]");
        if (tty) {
            child.type("k");
        } else {
            ASSERT_EQ(write(fds[1], "k", 1), 1);
        }
        EXPECT_NE(child.read_until("]").find("[107]"), std::string::npos);
        EXPECT_EQ(child.wait_status(), 0);
        if (!tty) close(fds[1]);
    }
}

// A real viewer's halt prompt (no display) on such a terminal waits for the key.
TEST(Terminal, AViewersHaltPromptWaitsOnANonBlockingTerminal) {
    PtyChild child([] {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("BGIPATH", "/nonexistent", 1);
        fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
        execl(RING_BIN_DIR "/wirering", "wirering", static_cast<char*>(nullptr));
        return 127;
    });
    ASSERT_TRUE(child.started());
    EXPECT_NE(child.read_until("halt:").find("Press any key to halt:"), std::string::npos);
    usleep(300000);
    int status = 0;
    EXPECT_EQ(waitpid(child.pid(), &status, WNOHANG), 0) << "it ended without a key, status " << status;
    child.type(" ");
    status = child.wait_status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_TRUE(cooked(child.mode()));
}

TEST(Terminal, GetcReadsTheTypedLineInNormalMode) {
    PtyChild child([] {
        std::string line;
        for (int c; (c = pc::terminal_getc()) != '\n' && c >= 0;) line += static_cast<char>(c);
        std::printf("[%s]", line.c_str());
        std::fflush(stdout);
        return 0;
    });
    ASSERT_TRUE(child.started());
    usleep(50000);
    EXPECT_TRUE(cooked(child.mode()));
    child.type("12x\x7f" "3\n");  // the terminal's own editing: Backspace took the x
    EXPECT_NE(child.read_until("]").find("[123]"), std::string::npos);
    EXPECT_EQ(child.wait_status(), 0);
}

}  // namespace
