// The first free "<program>-NNNN.<ext>" in the current directory, taken by
// creating it: screenshots and recordings are numbered the same way.
#pragma once

#include <string>

namespace pc {

// Creates the first free name (0001 .. 9999) with O_EXCL, so that no file is
// ever written over, even when another process picks names at the same
// moment. Returns the open descriptor and sets *name; -1 when none is free
// or the directory refuses (errno says why).
int create_numbered_file(const char* program, const char* ext, std::string* name);

}  // namespace pc
