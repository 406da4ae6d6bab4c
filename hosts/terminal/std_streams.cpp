// Closed standard descriptors filled with /dev/null.
#include "hosts/terminal/std_streams.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace pc {

void open_std_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free number, which is fd: lower ones are open.
        const int got = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (got < 0) _exit(127);  // a message could go anywhere: do not start
        if (got != fd) {
            dup2(got, fd);
            close(got);
        }
    }
}

}  // namespace pc
