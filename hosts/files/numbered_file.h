// The first free "<program>-NNNN.<ext>" in the current directory, taken by
// creating it: screenshots and recordings are numbered the same way.
#pragma once

#include <string>

namespace pc {

constexpr int kNumberedMax = 9999;

// Sets *name to "<program>-NNNN.<ext>" for n in 1 .. kNumberedMax; false
// (errno ENAMETOOLONG) when the name would be too long.
bool numbered_name(const char* program, const char* ext, int n, std::string* name);

// Creates the first free name (0001 .. 9999) with O_EXCL, so that no file is
// ever written over, even when another process picks names at the same
// moment. Returns the open descriptor and sets *name; -1 when none is free
// or the directory refuses (errno says why).
int create_numbered_file(const char* program, const char* ext, std::string* name);

}  // namespace pc
