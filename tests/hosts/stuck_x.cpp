// A display that takes connections and never answers, as a dead or stuck X
// server does: listens on the first free display number from 100 (in the
// abstract socket namespace, where Xlib looks first), prints the number, and
// holds every connection open until it is killed. With "refuse", it answers
// every connection as a server that turns clients away does: a failed
// connection setup with a reason.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool read_all(int fd, unsigned char* p, size_t n) {
    while (n > 0) {
        const ssize_t r = read(fd, p, n);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

// The client's setup request (byte order, version, authorisation), then the
// reply: Failed, the reason's length, protocol 11.0, the reason padded to 4.
void refuse(int c) {
    unsigned char req[12];
    if (!read_all(c, req, sizeof req)) return;
    const bool msb = req[0] == 'B';
    auto u16 = [msb](const unsigned char* p) { return msb ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8); };
    const size_t name = static_cast<size_t>(u16(req + 6)), data = static_cast<size_t>(u16(req + 8));
    std::vector<unsigned char> auth(((name + 3) & ~size_t{3}) + ((data + 3) & ~size_t{3}));
    if (!auth.empty() && !read_all(c, auth.data(), auth.size())) return;
    const std::string reason = "this test server refuses every client";
    const size_t padded = (reason.size() + 3) & ~size_t{3};
    std::vector<unsigned char> reply(8 + padded, 0);
    reply[1] = static_cast<unsigned char>(reason.size());
    auto put16 = [&](size_t at, unsigned v) {
        reply[at] = static_cast<unsigned char>(msb ? v >> 8 : v & 0xFF);
        reply[at + 1] = static_cast<unsigned char>(msb ? v & 0xFF : v >> 8);
    };
    put16(2, 11);
    put16(4, 0);
    put16(6, static_cast<unsigned>(padded / 4));
    std::memcpy(reply.data() + 8, reason.data(), reason.size());
    if (write(c, reply.data(), reply.size()) < 0) return;
}

}  // namespace

int main(int argc, char** argv) {
    const bool refusing = argc > 1 && std::strcmp(argv[1], "refuse") == 0;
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
            if (c < 0) continue;
            if (refusing) {
                refuse(c);
                close(c);
            } else {
                held.push_back(c);  // read nothing, answer nothing
            }
        }
    }
    return 1;
}
