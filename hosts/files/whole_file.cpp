// Temporary file beside the target, renamed into place once complete.
#include "hosts/files/whole_file.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace pc {

// Output goes into an exclusively created temporary file and gets its final name only after the
// stream has been flushed and closed. The calls must run open, finish, place. Stream pointer and
// temporary name together hold the state: both are set while writing, the name alone once
// finished, neither once placed or discarded.
WholeFile::~WholeFile() { discard(); }

void WholeFile::discard() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    if (!temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
}

bool WholeFile::fail(int err) {
    error_ = err != 0 ? err : EIO;
    // Cleanup can change errno, so the code is already in error_ and is put back afterwards.
    discard();
    errno = error_;
    return false;
}

bool WholeFile::open(const std::string& beside) {
    discard();
    const size_t slash = beside.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : beside.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? beside : beside.substr(slash + 1);
    for (int n = 0; n < 1000; ++n) {
        const std::string name =
            dir + "." + base + "." + std::to_string(getpid()) + "." + std::to_string(n);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;  // left by another run: pick another
            return fail(errno);
        }
        // Recorded before fdopen, so that a failure there lets fail() unlink the file just
        // created.
        temp_ = name;
        file_ = fdopen(fd, "wb");
        if (file_ == nullptr) {
            const int err = errno;
            close(fd);
            return fail(err);
        }
        return true;
    }
    return fail(EEXIST);
}

bool WholeFile::finish() {
    if (file_ == nullptr) return fail(error_);
    errno = 0;
    const bool written = std::ferror(file_) == 0 && std::fflush(file_) == 0;
    // fclose may overwrite errno, so the write error is saved first and wins over a close error.
    const int err = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!written || !closed) return fail(!written ? err : errno);
    return true;
}

bool WholeFile::place(const std::string& path, bool replace) {
    // A stream still open is refused with EINVAL, and its temporary file is discarded too.
    if (temp_.empty() || file_ != nullptr) return fail(EINVAL);
    int r = replace ? rename(temp_.c_str(), path.c_str())
                    : renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    if (r != 0 && !replace && (errno == EINVAL || errno == ENOSYS)) {
        // A filesystem without the no-replace rename: a hard link fails
        // just as well when the name is taken.
        r = link(temp_.c_str(), path.c_str());
        if (r == 0) unlink(temp_.c_str());
    }
    if (r != 0) {
        error_ = errno;
        if (error_ == EEXIST) return false;  // still whole: the caller may try another name
        return fail(error_);
    }
    // The temporary name no longer exists; forgetting it keeps the destructor from unlinking it.
    temp_.clear();
    return true;
}

}  // namespace pc
