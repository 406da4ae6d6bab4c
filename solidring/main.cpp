// solidring: the shaded toroid viewer in a desktop window.
#include "hosts/cli/command_line.h"
#include "hosts/cli/install_paths.h"
#include "hosts/terminal/std_streams.h"
#include "hosts/window/message_box.h"
#include "hosts/window/program_icon.h"
#include "hosts/window/window.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "solidring/help.h"
#include "solidring/programs.h"

// Opens the standard streams, reads the options, and then runs the viewer's own main under a
// window host. The data folder, icon and pointer keys are all set before run_program takes over,
// and its result becomes the exit status.
int main(int argc, char** argv) {
    pc::open_std_streams();
    const pc::Program& program = solid::kSolidring;
    const pc::ProgramAbout about = {program.name, program.summary, solid::kKeySummary};
    pc::WindowOptions options;
    // A status of zero or more ends the process with that code before a window host is made; a
    // negative one means carry on.
    if (const int status = pc::parse_command_line(argc, argv, about, &options, pc::tell_menu_user); status >= 0) return status;
    pc::set_driver_folder(pc::installed_data_folder().c_str());
    pc::WindowHost host(program.name, options);
    host.set_icon(ring::kIcon, ring::kIconSize);
    host.set_pointer_keys(program.pointer_keys);
    return pc::run_program(&host, [] { return solid::kSolidring.main(solid::kSolidring); });
}
