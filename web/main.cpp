// Starts one viewer on the canvas host; the build says which (WEB_WIRE with
// its driver and toroid, or WEB_SOLID).
#include "hosts/web/canvas_host.h"
#include "pc/host.h"

#if defined(WEB_SOLID)
#include "solidring/help.h"
#include "solidring/viewer.h"
#else
#include "wirering/help.h"
#include "wirering/viewer.h"
#endif

int main() {
    pc::CanvasHost& host = pc::page_host();
#if defined(WEB_SOLID)
    host.pointer().set_keys(solid::kPointerKeys);
    const int status = pc::run_program(&host, [] { return solid::viewer_main(); });
#else
    host.pointer().set_keys(wire::kPointerKeys);
    const int status = pc::run_program(&host, [] { return wire::viewer_main({WIRE_GDRIVER, WIRE_SECTIONS}); });
#endif
    host.ended(status);
    return status;
}
