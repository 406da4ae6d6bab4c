// Starts one program on the canvas host; the build names it.
#include "hosts/web/canvas_host.h"
#include "pc/graphics.h"
#include "pc/host.h"
#include "tools/programs.h"

int main() {
    pc::CanvasHost& host = pc::page_host();
    const pc::Program& program = *ring::find_program(RING_PROGRAM_NAME);
    host.set_pointer_keys(program.pointer_keys);
    pc::keep_page_text(true);  // read out to the page's screen reader
    const int status = pc::run_program(&host, [&program] { return program.main(program); });
    host.ended(status);
    return status;
}
