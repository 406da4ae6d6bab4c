// The display probe: its answer for a display that never answers and for one
// that is not there, and what it leaves behind in the calling process.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

#include "hosts/window/x11_probe.h"

namespace {

// Binds the abstract socket Xlib tries first for display n; -1 when taken.
int bind_display(int n) {
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_un a = {};
    a.sun_family = AF_UNIX;
    const int len = std::snprintf(a.sun_path + 1, sizeof a.sun_path - 1, "/tmp/.X11-unix/X%d", n);
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + len);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), size) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// A display number with no server on it at all, and a socket bound to it.
int free_display(int* fd) {
    for (int n = 300; n < 400; ++n) {
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
        *fd = bind_display(n);
        if (*fd >= 0) return n;
    }
    return -1;
}

int threads_of_this_process() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

struct Case {
    const char* what;
    bool listening;  // takes the connection and never answers
    pc::DisplayAnswer answers;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class X11ProbeTest : public ::testing::TestWithParam<Case> {};

TEST_P(X11ProbeTest, AnswersHowTheOpenWentAndLeavesNoThreadNorChild) {
    const Case& c = GetParam();
    int fd = -1;
    const int n = free_display(&fd);
    ASSERT_GE(n, 0) << "no free display number";
    if (c.listening)
        ASSERT_EQ(listen(fd, 4), 0);
    else
        close(fd);  // nothing there: the open fails at once, and that is an answer

    // A display that answers may take its time on a loaded machine (a child
    // to start, under the sanitizers too); one that never does is waited for
    // only as long as the test can bear.
    const int wait_ms = c.listening ? 300 : 10000;
    EXPECT_EQ(pc::x11_display_answers((":" + std::to_string(n)).c_str(), wait_ms), c.answers) << c.what;
    EXPECT_EQ(threads_of_this_process(), 1) << c.what;
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << c.what << ": a child is left";
    EXPECT_EQ(errno, ECHILD) << c.what;
    if (c.listening) close(fd);
}

INSTANTIATE_TEST_SUITE_P(Displays, X11ProbeTest,
                         ::testing::Values(Case{"a display that never answers", true, pc::DisplayAnswer::Silent},
                                           Case{"a display that is not there", false, pc::DisplayAnswer::Refused}));

}  // namespace
