// The help page: a blue box of key descriptions that waits for one key.
#include "solidring/help.h"

#include "pc/console.h"
#include "pc/graphics.h"

namespace solid {

void help_page() {
    static const char* const lines[] = {
        " 1 : Change point 1 of axis",
        " 2 : Change point 2 of axis",
        " e : Change eye     of axis",
        " CURSORKEYS    : Change this X,Y-position",
        " PAGE UP, DOWN : Change this   Z-position",
        " < : Decrement projection-plane-distance",
        " > : Increment projection-plane-distance",
        " - : Decrement zoom-factor",
        " + : Increment zoom-factor",
        " r : Reset object, clear allignment",
        " h : This helppage",
        " i : Toggle info on / off",
        " x : Toggle axis on / off",
        " q : Quit!",
        " a : Change rot-angle",
        " SPACE : Change movement-step-size",
    };

    pc::setfillstyle(1, 1);
    // The filled bar comes first because it covers what the page showed there; frame and text then
    // go on top, each in the colour last set by setcolor.
    pc::bar(5, 12, 360, 226);
    pc::setcolor(14);
    pc::rectangle(5, 12, 360, 226);
    pc::outtextxy(10, 20, " Helppage ______________ (c) ring viewers");
    pc::setcolor(6);
    // Sixteen lines ten apart run from y 40 to 190. One more would fit at 200; a second would land
    // on the closing line at 210.
    int y = 40;
    for (const char* text : lines) {
        pc::outtextxy(10, y, text);
        y += 10;
    }
    pc::setcolor(14);
    pc::outtextxy(10, 210, " !> VELKA <! was written with Quillon-Z.");
    pc::getch();
}

}  // namespace solid

namespace solid {

// The extern declaration in help.h gives this const array external linkage, so the include has to
// stay. Adjacent literals join into one string, so each row carries its own line end. A changed
// key needs changing both here and in help_page's list.
const char kKeySummary[] =
    "  1, 2, e     the cursor and page keys move axis point 1, point 2 or the eye\n"
    "  < >         move the projection plane      - +   zoom out, in\n"
    "  x           the axis line                  i     the info panel\n"
    "  a, space    a new angle, a new step        r     reset the rotation\n"
    "  h           the help page                  q     quit\n"
    "  drag        the cursor keys, one per twentieth of the picture's width\n"
    "  wheel       the page keys; Ctrl+wheel or a pinch zooms\n";

}  // namespace solid
