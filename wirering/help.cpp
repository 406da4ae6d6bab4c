// The help page: the key list in a blue box, up until one key is read.
#include "wirering/help.h"

#include "pc/console.h"
#include "pc/graphics.h"

namespace wire {

namespace {

// help_page draws these ten pixels apart from y = 40, so the nineteenth lands at 40 + 18 * 10 =
// 220. One more would fit at 230; a second would fall on the closing line at 240.
const char* const kLines[] = {
    " 1 : Change point 1 of axis",
    " 2 : Change point 2 of axis",
    " e : Change eye     of axis",
    " CURSORKEYS    : Change this X,Y-position",
    " PAGE UP, DOWN : Change this   Z-position",
    " < : Decrement projection-plane-distance",
    " > : Increment projection-plane-distance",
    " z : Decrement zoom-factor",
    " Z : Increment zoom-factor",
    " r : Reset objekt, clear allignment",
    " h : This helppage",
    " + : Toggle 3D / normal projection",
    " d : Decrement eye-distance (in 3D)",
    " D : Increment eye-distance (in 3D)",
    " # : Toggle cross on / off",
    " i : Toggle info on / off",
    " q : Quit!",
    " a : Change rot-angle",
    " SPACE : Change movement-step-size",
};

}  // namespace

// Leaves the fill style and colour 12 set, and the box on the page: the caller redraws and chooses
// its own colours afterwards.
void help_page() {
    pc::setfillstyle(1, 1);  // solid blue
    // The filled bar comes before the frame and the text, which share its area; drawn later, it
    // would paint over them.
    pc::bar(5, 12, 360, 265);
    pc::setcolor(12);
    pc::rectangle(5, 12, 360, 265);
    pc::outtextxy(10, 20, " Helppage ______________ (c) ring viewers");
    pc::setcolor(10);
    int y = 40;
    for (const char* text : kLines) {
        pc::outtextxy(10, y, text);
        y += 10;
    }
    pc::setcolor(12);
    pc::outtextxy(10, 240, " !> VELKA <! was written with Quillon-Z.");
    pc::getch();  // the key closes the page and does nothing else
}

}  // namespace wire

namespace wire {

// A list of its own beside kLines, so a changed key has to be edited in both. The drag and wheel
// lines stand only here. The extern declaration in help.h lets the viewer's main file pass it to
// the command line.
const char kKeySummary[] =
    "  1, 2, e     the cursor and page keys move axis point 1, point 2 or the eye\n"
    "  < >         move the projection plane      z Z   zoom out, in\n"
    "  +           stereo (red/green) or plain    d D   eye distance in stereo\n"
    "  #           the crosses and the axis       i     the info panel\n"
    "  a, space    a new angle, a new step        r     reset the toroid\n"
    "  h           the help page                  q     quit\n"
    "  drag        the cursor keys, one per twentieth of the picture's width\n"
    "  wheel       the page keys; Ctrl+wheel or a pinch zooms\n";

}  // namespace wire
