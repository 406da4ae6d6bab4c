// Prints every code that getch returns in graphics mode, one a line, until
// 'q': the window tests type real keys into it and check the codes. Says on
// standard error when it has gone its normal way out.
#include <cstdio>

#include "hosts/window/window.h"
#include "pc/console.h"
#include "pc/graphics.h"

namespace {

int echo_keys() {
    int gdriver = pc::VGA, gmode = pc::VGAMED;
    const char* path = pc::getenv("BGIPATH");
    pc::initgraph(&gdriver, &gmode, path != nullptr ? path : "");
    const int result = pc::graphresult();
    if (result != pc::grOk) {
        pc::printf("graphresult %d: %s\n", result, pc::grapherrormsg(result));
        return 1;
    }
    pc::setcolor(15);
    pc::outtextxy(8, 8, "keyecho: type keys, q ends");
    bool scan_next = false;  // after a 0 comes a scan code, which may be 'q''s number
    for (;;) {
        const int c = pc::getch();
        std::printf("%d\n", c);  // to standard output, not the page
        std::fflush(stdout);
        if (c == 'q' && !scan_next) break;
        scan_next = c == 0 && !scan_next;
    }
    pc::closegraph();
    return 0;
}

}  // namespace

int main() {
    pc::WindowHost host("keyecho");
    const int status = pc::run_program(&host, [] { return echo_keys(); });
    // The program's own way out was taken (the signal tests look for it).
    std::fprintf(stderr, "keyecho: ended with %d\n", status);
    return status;
}
