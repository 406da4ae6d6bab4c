// The shaded viewer's start-up, frame loop and keyboard commands.
#include "solidring/viewer.h"

#include <cstdint>

#include "core/geometry.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "solidring/help.h"
#include "solidring/model.h"
#include "solidring/panel.h"
#include "solidring/render.h"

namespace solid {

int viewer_main() {
    unsigned pagenum = 0;  // the page drawn into; the other one is on view
    unsigned mode = 3;     // 1 moves P1, 2 moves P2, 3 the eye
    unsigned info = 1;
    unsigned axis = 1;
    float zoom = 1.3f;
    float f = 100.0f;
    int16_t step = 10;
    int16_t angle = 5;
    int now_angle = 0;  // -359..359
    ring::vektor augen{};
    ring::vektor p1{};
    ring::vektor p2{};
    objekt obj;
    ring::matrix rotmat;
    int gdriver = pc::VGA;
    int gmode = pc::VGAMED;

    pc::nosound();
    const char* bgi_path = pc::getenv("BGIPATH");
    pc::initgraph(&gdriver, &gmode, bgi_path ? bgi_path : "");
    const int errorcode = pc::graphresult();
    if (errorcode != pc::grOk) {
        pc::printf("Graphics error: %s\n", pc::grapherrormsg(errorcode));
        pc::printf("Press any key to halt:");
        pc::getch();
        return 1;
    }

    help_page();  // still in the palette that initgraph set up

    // Colours 1..15: a ramp from dark green to bright cyan.
    pc::palettetype pal;
    pc::getpalette(&pal);
    for (int i = 1; i <= 15; ++i) pc::setrgbpalette(pal.colors[i], 4, 3 * i + 10, 4 * i + 3);

    obj.number = kMaxAreas - 1;
    clear_obj(&obj);
    define_toroid(&obj);

    augen = {40.0f, 50.0f, -250.0f, 0.0f};
    f = 100.0f;

    pc::setactivepage(static_cast<int>(pagenum));
    pc::setvisualpage(static_cast<int>(1 - pagenum));
    pc::setbkcolor(0);
    pc::cleardevice();

    p2 = {130.0f, 130.0f, 0.0f, 1.0f};
    p1 = {-40.0f, -20.0f, -50.0f, 1.0f};

    for (;;) {
        // In int, so no angle typed at the prompt can overflow the sum.
        now_angle = (now_angle + angle) % 360;
        ring::init_rot_matrix(static_cast<float>(now_angle), &p1, &p2, &rotmat);

        pc::cleardevice();
        if (axis != 0) {
            // The axis ends are not turned: the toroid turns about this line.
            const screen_point axp1 = calc(&p1, &augen, zoom, f);
            const screen_point axp2 = calc(&p2, &augen, zoom, f);
            pc::setcolor(10);
            pc::line(axp1.x, axp1.y, axp2.x, axp2.y);
        }
        project(&obj, &augen, &rotmat, f, zoom);  // over the axis
        if (info != 0) info_panel(mode, &augen, &p1, &p2, f, zoom, angle, step);

        pc::setvisualpage(static_cast<int>(pagenum));
        pc::setactivepage(static_cast<int>(1 - pagenum));
        pagenum = 1 - pagenum;

        if (!pc::kbhit()) continue;
        unsigned char key = static_cast<unsigned char>(pc::getch());
        if (key == 0) key = static_cast<unsigned char>(pc::getch());  // extended: the scan code

        ring::vektor* point = mode == 1 ? &p1 : mode == 2 ? &p2 : &augen;
        // One table for characters and scan codes alike: capital H, I, K, M,
        // P, Q move the point as the cursor and page keys do.
        switch (key) {
        case '1': mode = 1; break;
        case '2': mode = 2; break;
        case 'e': mode = 3; break;
        case 75: point->x = point->x - step; break;  // cursor left
        case 77: point->x = point->x + step; break;  // cursor right
        case 72: point->y = point->y - step; break;  // cursor up
        case 80: point->y = point->y + step; break;  // cursor down
        case 73: point->z = point->z - step; break;  // page up
        case 81: point->z = point->z + step; break;  // page down
        case '<': f = f - step; break;
        case '>': f = f + step; break;
        case '-': zoom = static_cast<float>(zoom - step / 100.0); break;
        case '+': zoom = static_cast<float>(zoom + step / 100.0); break;
        case 'a':
            pc::setvisualpage(static_cast<int>(pagenum));
            pc::gotoxy(1, 1);
            pc::printf("  Enter new angle (%d): ", angle);
            pc::scanf("%d", &angle);
            break;
        case ' ':
            pc::setvisualpage(static_cast<int>(pagenum));
            pc::gotoxy(1, 1);
            pc::printf("  Enter new step (%d): ", step);
            pc::scanf("%d", &step);
            break;
        case 'r':
            define_toroid(&obj);
            now_angle = 0;
            break;
        case 'x': axis = 1 - axis; break;
        case 'i': info = 1 - info; break;
        case 'q':
            pc::closegraph();
            return 0;
        default:  // 'h' and every key without a command
            pc::setvisualpage(static_cast<int>(pagenum));
            help_page();
            break;
        }
    }
}

}  // namespace solid
