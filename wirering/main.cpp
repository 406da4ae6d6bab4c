// Starts the wireframe viewer in a window; the build says which driver and toroid.
#include "hosts/cli/command_line.h"
#include "hosts/cli/install_paths.h"
#include "hosts/terminal/std_streams.h"
#include "hosts/window/program_icon.h"
#include "hosts/window/window.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "wirering/help.h"
#include "wirering/viewer.h"

int main(int argc, char** argv) {
    pc::open_std_streams();
    const pc::ProgramAbout about = {
        WIRE_PROGRAM_NAME,
        WIRE_GDRIVER == pc::VGA ? "A wire toroid (6 x 6) turning about an axis that you place in space."
                                : "A wire toroid (12 x 12, EGA) turning about an axis that you place in space.",
        wire::kKeySummary};
    pc::WindowOptions options;
    if (const int status = pc::parse_command_line(argc, argv, about, &options); status >= 0) return status;
    pc::set_driver_folder(pc::installed_data_folder().c_str());
    pc::WindowHost host(WIRE_PROGRAM_NAME, options);
    host.set_icon(ring::kIcon, ring::kIconSize);
    host.set_pointer_keys(wire::kPointerKeys);
    return pc::run_program(&host, [] { return wire::viewer_main({WIRE_GDRIVER, WIRE_SECTIONS}); });
}
