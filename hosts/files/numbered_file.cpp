// Numbered file names taken with O_EXCL.
#include "hosts/files/numbered_file.h"

#include <cerrno>
#include <cstdio>

#include <climits>

#include <fcntl.h>

namespace pc {

bool numbered_name(const char* program, const char* ext, int n, std::string* name) {
    char number[16];
    std::snprintf(number, sizeof number, "-%04d.", n);
    const std::string r = std::string(program) + number + ext;
    // program may lead with a folder; the name itself must fit a directory entry.
    const size_t slash = r.rfind('/');
    if (r.size() >= PATH_MAX || r.size() - (slash == std::string::npos ? 0 : slash + 1) > NAME_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    *name = r;
    return true;
}

int create_numbered_file(const char* program, const char* ext, std::string* name) {
    std::string candidate;
    for (int i = 1; i <= kNumberedMax; ++i) {
        if (!numbered_name(program, ext, i, &candidate)) return -1;
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            *name = candidate;
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace pc
