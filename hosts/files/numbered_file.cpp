// Numbered file names taken with O_EXCL.
#include "hosts/files/numbered_file.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

namespace pc {

// Tries program-0001.ext, program-0002.ext and so on up to kNumberedMax, and returns a descriptor
// for the first name not yet taken, or -1 with errno set.
bool numbered_name(const char* program, const char* ext, int n, std::string* name) {
    char buf[256];
    const int len = std::snprintf(buf, sizeof buf, "%s-%04d.%s", program, n, ext);
    // snprintf returns the full length wanted, so 256 or more means the name was cut.
    if (len < 0 || len >= static_cast<int>(sizeof buf)) {
        errno = ENAMETOOLONG;
        return false;
    }
    *name = buf;
    return true;
}

int create_numbered_file(const char* program, const char* ext, std::string* name) {
    std::string candidate;
    for (int i = 1; i <= kNumberedMax; ++i) {
        if (!numbered_name(program, ext, i, &candidate)) return -1;
        // O_EXCL tests and creates in one step, so two processes cannot both get the same number.
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        // Only a taken name leads to the next number.
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace pc
