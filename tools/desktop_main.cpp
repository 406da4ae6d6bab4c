// Starts one program in a desktop window. The build names the program and
// the namespace of its viewer, whose find_program holds its entry: each
// program links its own viewer only.
#include <string_view>

#include "hosts/cli/command_line.h"
#include "hosts/cli/install_paths.h"
#include "hosts/terminal/std_streams.h"
#include "hosts/window/message_box.h"
#include "hosts/window/program_icon.h"
#include "hosts/window/window.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "pc/program.h"

namespace RING_VIEWER_NAMESPACE {
const pc::Program* find_program(std::string_view name);
}  // namespace RING_VIEWER_NAMESPACE

int main(int argc, char** argv) {
    pc::open_std_streams();
    const pc::Program& program = *RING_VIEWER_NAMESPACE::find_program(RING_PROGRAM_NAME);
    const pc::ProgramAbout about = {program.name, program.summary, program.key_summary};
    pc::WindowOptions options;
    if (const int status = pc::parse_command_line(argc, argv, about, &options, pc::tell_menu_user); status >= 0) return status;
    pc::set_driver_folder(pc::installed_data_folder().c_str());
    pc::WindowHost host(program.name, options);
    host.set_icon(ring::kIcon, ring::kIconSize);
    host.set_pointer_keys(program.pointer_keys);
    return pc::run_program(&host, [&program] { return program.main(program); });
}
