// Numbered file names taken with O_EXCL.
#include "numbered_file.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

namespace pc {

// Counts up from 1 and lets the exclusive open itself test whether a name is free, so a gap left
// by a deleted file is filled first.
int create_numbered_file(const char* program, const char* ext, std::string* name) {
    for (int i = 1; i <= 9999; ++i) {
        char buf[256];
        const int len = std::snprintf(buf, sizeof buf, "%s-%04d.%s", program, i, ext);
        // snprintf returns the length it needed, so 256 or more means a cut name.
        if (len < 0 || len >= static_cast<int>(sizeof buf)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        const int fd = open(buf, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            *name = buf;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace pc
