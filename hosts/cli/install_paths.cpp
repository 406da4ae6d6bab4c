// The installed data folder from the executable's own path.
#include "hosts/cli/install_paths.h"

#include <filesystem>
#include <system_error>

#ifndef RING_DATA_FROM_BIN
#error "RING_DATA_FROM_BIN comes from the build"
#endif

namespace pc {

std::string data_folder_for(const std::string& exe_path) {
    if (exe_path.empty()) return {};
    const std::filesystem::path bin = std::filesystem::path(exe_path).parent_path();
    return (bin / RING_DATA_FROM_BIN).lexically_normal().string();
}

std::string installed_data_folder() {
    std::error_code ec;
    // The kernel's own record of the running file: symlinks to the program
    // (a link in ~/bin) resolve to where it was installed.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return data_folder_for(exe.string());
}

}  // namespace pc
