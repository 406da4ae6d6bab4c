// A file that shows under its name only when it is whole: written under a
// temporary name beside it, then renamed. A failed write (a full disk, the
// file-size limit) leaves nothing behind, and never a part of a file.
#pragma once

#include <cstdio>
#include <string>

namespace pc {

class WholeFile {
  public:
    WholeFile() = default;
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;
    ~WholeFile();  // removes the temporary file unless it was placed

    // Creates a new temporary file in the folder of beside, named after it
    // (".name.<pid>.<n>", with the usual 0644 less the umask).
    bool open(const std::string& beside);
    FILE* stream() const { return file_; }
    // Flushes and closes the stream; false when any write failed, and then
    // the temporary file is gone.
    bool finish();
    // Gives the finished file the name path. Without replace an existing
    // path is kept and this fails with EEXIST (try another name); any other
    // failure removes the temporary file.
    bool place(const std::string& path, bool replace);
    // The errno of the last failure.
    int error() const { return error_; }

  private:
    bool fail(int err);
    void discard();

    FILE* file_ = nullptr;
    std::string temp_;
    int error_ = 0;
};

}  // namespace pc
