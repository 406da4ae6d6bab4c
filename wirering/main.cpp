// Starts the wireframe viewer in a window; the build says which driver and toroid.
#include "viewer.h"
#include "host.h"
#include "std_streams.h"
#include "window.h"

int main() {
    pc::open_std_streams();
    pc::WindowHost host(WIRE_PROGRAM_NAME);
    return pc::run_program(&host, [] { return wire::viewer_main({WIRE_GDRIVER, WIRE_SECTIONS}); });
}
