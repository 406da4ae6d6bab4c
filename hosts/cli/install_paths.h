// Where an installed program finds its data: relative to its own executable,
// so that a moved install still works.
#pragma once

#include <string>

namespace pc {

// The data folder the program was installed with (<prefix>/share/games/ringviewers
// for <prefix>/games/<program>), found from /proc/self/exe; empty when the
// executable's path cannot be read.
std::string installed_data_folder();

// The same for an executable at exe_path, for tests.
std::string data_folder_for(const std::string& exe_path);

}  // namespace pc
