// The shaded viewer's start-up, frame loop and keyboard commands.
#include "solidring/viewer.h"

#include "pc/console.h"
#include "pc/keys.h"
#include "solidring/help.h"
#include "solidring/panel.h"
#include "solidring/render.h"

namespace solid {

bool start(State* s) {
    s->pagenum = 0;
    s->mode = 3;
    s->info = 1;
    s->axis = 1;
    s->zoom = 1.3f;
    s->f = 100.0f;
    s->step = 10;
    s->angle = 5;
    s->now_angle = 0;
    s->gdriver = pc::VGA;
    s->gmode = pc::VGAMED;

    pc::nosound();
    s->bgi_path = pc::getenv("BGIPATH");
    pc::initgraph(&s->gdriver, &s->gmode, s->bgi_path ? s->bgi_path : "");
    s->errorcode = pc::graphresult();
    if (s->errorcode != pc::grOk) {
        pc::printf("Graphics error: %s\n", pc::grapherrormsg(s->errorcode));
        pc::printf("Press any key to halt:");
        pc::getch();
        return false;
    }

    help_page();  // still in the palette that initgraph set up

    // Colours 1..15: a ramp from dark green to bright cyan.
    pc::getpalette(&s->pal);
    for (int i = 1; i <= 15; ++i) pc::setrgbpalette(s->pal.colors[i], 4, 3 * i + 10, 4 * i + 3);

    s->obj.number = kMaxAreas - 1;
    clear_obj(&s->obj);
    define_toroid(&s->obj);

    s->augen = {40.0f, 50.0f, -250.0f, 0.0f};
    s->f = 100.0f;

    pc::setactivepage(static_cast<int>(s->pagenum));
    pc::setvisualpage(static_cast<int>(1 - s->pagenum));
    pc::setbkcolor(0);
    pc::cleardevice();

    s->p2 = {130.0f, 130.0f, 0.0f, 1.0f};
    s->p1 = {-40.0f, -20.0f, -50.0f, 1.0f};
    return true;
}

void frame(State* s) {
    // In int, so no angle typed at the prompt can overflow the sum.
    s->now_angle = (s->now_angle + s->angle) % 360;
    ring::init_rot_matrix(static_cast<float>(s->now_angle), &s->p1, &s->p2, &s->rotmat);

    pc::cleardevice();
    if (s->axis != 0) {
        // The axis ends are not turned: the toroid turns about this line.
        s->axp1 = calc(&s->p1, &s->augen, s->zoom, s->f);
        s->axp2 = calc(&s->p2, &s->augen, s->zoom, s->f);
        pc::setcolor(10);
        pc::line(s->axp1.x, s->axp1.y, s->axp2.x, s->axp2.y);
    }
    project(&s->obj, &s->augen, &s->rotmat, s->f, s->zoom);  // over the axis
    if (s->info != 0) info_panel(s->mode, &s->augen, &s->p1, &s->p2, s->f, s->zoom, s->angle, s->step);

    pc::setvisualpage(static_cast<int>(s->pagenum));
    pc::setactivepage(static_cast<int>(1 - s->pagenum));
    s->pagenum = 1 - s->pagenum;
}

bool command(State* s) {
    s->key = static_cast<unsigned char>(pc::getch());
    if (s->key == 0) s->key = static_cast<unsigned char>(pc::getch());  // extended: the scan code

    ring::vektor* point = s->mode == 1 ? &s->p1 : s->mode == 2 ? &s->p2 : &s->augen;
    // One table for characters and scan codes alike: capital H, I, K, M,
    // P, Q move the point as the cursor and page keys do.
    switch (s->key) {
    case '1': s->mode = 1; break;
    case '2': s->mode = 2; break;
    case 'e': s->mode = 3; break;
    case pc::scan::Left: point->x = point->x - s->step; break;
    case pc::scan::Right: point->x = point->x + s->step; break;
    case pc::scan::Up: point->y = point->y - s->step; break;
    case pc::scan::Down: point->y = point->y + s->step; break;
    case pc::scan::PageUp: point->z = point->z - s->step; break;
    case pc::scan::PageDown: point->z = point->z + s->step; break;
    case '<': s->f = s->f - s->step; break;
    case '>': s->f = s->f + s->step; break;
    case '-': s->zoom = static_cast<float>(s->zoom - s->step / 100.0); break;
    case '+': s->zoom = static_cast<float>(s->zoom + s->step / 100.0); break;
    case 'a':
        pc::setvisualpage(static_cast<int>(s->pagenum));
        pc::gotoxy(1, 1);
        pc::printf("  Enter new angle (%d): ", s->angle);
        pc::scanf("%d", &s->angle);
        break;
    case ' ':
        pc::setvisualpage(static_cast<int>(s->pagenum));
        pc::gotoxy(1, 1);
        pc::printf("  Enter new step (%d): ", s->step);
        pc::scanf("%d", &s->step);
        break;
    case 'r':
        define_toroid(&s->obj);
        s->now_angle = 0;
        break;
    case 'x': s->axis = 1 - s->axis; break;
    case 'i': s->info = 1 - s->info; break;
    case 'q':
        pc::closegraph();
        return false;
    default:  // 'h' and every key without a command
        pc::setvisualpage(static_cast<int>(s->pagenum));
        help_page();
        break;
    }
    return true;
}

int viewer_main() {
    State s;
    if (!start(&s)) return 1;
    for (;;) {
        frame(&s);
        if (!pc::kbhit()) continue;
        if (!command(&s)) return 0;
    }
}

}  // namespace solid
