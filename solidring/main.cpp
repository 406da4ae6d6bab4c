// solidring: the shaded toroid viewer in a desktop window.
#include "host.h"
#include "viewer.h"
#include "std_streams.h"
#include "window.h"

int main() {
    pc::open_std_streams();
    pc::WindowHost host("solidring");
    return pc::run_program(&host, [] { return solid::viewer_main(); });
}
