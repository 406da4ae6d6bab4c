// Running a program's body on a host, with every way out cleaned up.
#include "pc/host.h"

#include "pc/device.h"

namespace pc {

int run_program(Host* host, int (*body)(void*), void* ctx) {
    Device& d = device();
    d.host = host;
    d.graphics = false;
    d.result = grOk;
    d.failure = grOk;
    d.keys.clear();
    int status = 0;
    try {
        status = body(ctx);
    } catch (const ProgramExit& e) {
        status = e.status;
    } catch (...) {
        closegraph();
        host->text_restore();
        d.host = nullptr;
        throw;
    }
    closegraph();
    host->text_restore();
    d.host = nullptr;
    return status;
}

}  // namespace pc
