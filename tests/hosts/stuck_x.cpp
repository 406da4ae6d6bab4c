// A display that takes connections and never answers, as a dead or stuck X
// server does: listens on the first free display number from 100 (in the
// abstract socket namespace, where Xlib looks first), prints the number, and
// holds every connection open until it is killed.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

int main() {
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) return 1;
    for (int n = 100; n < 200; ++n) {
        sockaddr_un a = {};
        a.sun_family = AF_UNIX;
        const int len = std::snprintf(a.sun_path + 1, sizeof a.sun_path - 1, "/tmp/.X11-unix/X%d", n);
        const socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + len);
        if (bind(s, reinterpret_cast<sockaddr*>(&a), size) != 0) continue;
        if (listen(s, 16) != 0) return 1;
        std::printf("%d\n", n);
        std::fflush(stdout);
        std::vector<int> held;
        for (;;) {
            const int c = accept(s, nullptr, nullptr);
            if (c >= 0) held.push_back(c);  // read nothing, answer nothing
        }
    }
    return 1;
}
