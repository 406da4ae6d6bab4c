// solidring: the shaded toroid viewer in a desktop window.
#include "command_line.h"
#include "graphics.h"
#include "help.h"
#include "host.h"
#include "install_paths.h"
#include "program_icon.h"
#include "programs.h"
#include "std_streams.h"
#include "viewer.h"
#include "window.h"

int main(int argc, char** argv) {
    pc::open_std_streams();
    const pc::Program& program = solid::kSolidring;
    const pc::ProgramAbout about = {program.name, program.summary, solid::kKeySummary};
    pc::WindowOptions options;
    if (const int status = pc::parse_command_line(argc, argv, about, &options); status >= 0) return status;
    pc::set_driver_folder(pc::installed_data_folder().c_str());
    pc::WindowHost host(program.name, options);
    host.set_icon(ring::kIcon, ring::kIconSize);
    return pc::run_program(&host, [&program] { return program.main(program); });
}
