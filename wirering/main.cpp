// Starts the wireframe viewer in a window; the build says which driver and toroid.
#include "hosts/cli/command_line.h"
#include "hosts/cli/install_paths.h"
#include "hosts/terminal/std_streams.h"
#include "hosts/window/message_box.h"
#include "hosts/window/program_icon.h"
#include "hosts/window/window.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "wirering/help.h"
#include "wirering/programs.h"

int main(int argc, char** argv) {
    pc::open_std_streams();
    // The build names the program; its entry holds its settings.
    const pc::Program& program = *wire::find_program(RING_PROGRAM_NAME);
    const pc::ProgramAbout about = {program.name, program.summary, wire::kKeySummary};
    pc::WindowOptions options;
    if (const int status = pc::parse_command_line(argc, argv, about, &options, pc::tell_menu_user); status >= 0) return status;
    pc::set_driver_folder(pc::installed_data_folder().c_str());
    pc::WindowHost host(program.name, options);
    host.set_icon(ring::kIcon, ring::kIconSize);
    host.set_pointer_keys(program.pointer_keys);
    return pc::run_program(&host, [&program] { return program.main(program); });
}
