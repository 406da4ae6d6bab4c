// The wireframe viewer's start-up, frame loop and keyboard commands.
#include "wirering/viewer.h"

#include <cstring>

#include "pc/console.h"
#include "pc/keys.h"
#include "wirering/help.h"
#include "wirering/projection.h"

namespace wire {

void start(State* s, const Settings& settings) {
    s->settings = settings;
    s->objnum = 0;
    s->dddmode = 0;
    s->mode = 3;
    s->crosson = 1;
    s->info = 1;
    s->step = 10.0f;
    s->angle = 5.0f;
    s->zoom = 0.8f;
    s->eyedist = 10.0f;
    s->gdriver = settings.gdriver;
    s->gmode = 1;  // 640 x 350, 16 colours, two pages, with either driver
    std::strcpy(s->str_eyex, "Eye X  : ");
    std::strcpy(s->str_eyey, "Eye Y  : ");
    std::strcpy(s->str_eyez, "Eye Z  : ");
    std::strcpy(s->str_p1x, "P1 X   : ");
    std::strcpy(s->str_p1y, "P1 Y   : ");
    std::strcpy(s->str_p1z, "P1 Z   : ");
    std::strcpy(s->str_p2x, "P2 X   : ");
    std::strcpy(s->str_p2y, "P2 Y   : ");
    std::strcpy(s->str_p2z, "P2 Z   : ");

    pc::nosound();

    s->obj[0].number = kMaxPoints - 1;
    clear_obj(&s->obj[0], kPenToroid);
    define_toroid(&s->obj[0], settings.sections);

    s->augen.p.x = 40.0f;
    s->augen.p.y = 50.0f;
    s->augen.p.z = -140.0f;
    s->f = 100.0f;

    s->bgi_path = pc::getenv("BGIPATH");
    pc::initgraph(&s->gdriver, &s->gmode, s->bgi_path != nullptr ? s->bgi_path : "");
    s->errorcode = pc::graphresult();
    if (s->errorcode != pc::grOk) {
        pc::printf("Graphics error: %s\n", pc::grapherrormsg(s->errorcode));
        pc::printf("Press any key to halt:");
        pc::getch();
        pc::exit(1);
    }

    // Colours 2 and 4 become the stereo pair's green and red.
    pc::getpalette(&s->pal);
    pc::setrgbpalette(s->pal.colors[4], 40, 10, 10);
    pc::setrgbpalette(s->pal.colors[2], 10, 30, 10);

    pc::setactivepage(s->objnum);
    pc::setvisualpage(1 - s->objnum);
    pc::setbkcolor(0);
    pc::cleardevice();

    s->p2.p = {130.0f, 130.0f, 0.0f, 1.0f};
    s->p1.p = {-40.0f, -20.0f, -50.0f, 1.0f};
    create_axis(s->p1.p, s->p2.p, &s->achse);

    // The crosses are paths out to each tip and back through the origin.
    s->kreuzp.number = 5;
    clear_obj(&s->kreuzp, kPenCrossPlus);
    s->kreuzp.point[0].p.x = 100.0f;
    s->kreuzp.point[2].p.y = 100.0f;
    s->kreuzp.point[4].p.z = 100.0f;
    s->kreuzm.number = 6;
    clear_obj(&s->kreuzm, kPenCrossMinus);
    s->kreuzm.point[0].p.x = -100.0f;
    s->kreuzm.point[2].p.y = -100.0f;
    s->kreuzm.point[4].p.z = -100.0f;

    ring::init_rot_matrix(s->angle, &s->p1.p, &s->p2.p, &s->rotmat);
}

void frame(State* s) {
    // Turn the shape on screen once more into the other buffer. The
    // rotation is cumulative: the initial pose is kept nowhere else.
    const objekt* from = &s->obj[s->objnum];
    objekt* to = &s->obj[1 - s->objnum];
    for (unsigned i = 0; i <= static_cast<unsigned>(from->number); ++i) {
        ring::vekXmat(&from->point[i].p, &s->rotmat, &to->point[i].p);
        to->point[i].c = from->point[i].c;
    }
    to->number = from->number;

    pc::cleardevice();
    if (s->dddmode == 0) {
        if (s->crosson != 0) {
            project(&s->kreuzm, &s->augen.p, s->f, s->zoom);
            project(&s->kreuzp, &s->augen.p, s->f, s->zoom);
            project(&s->achse, &s->augen.p, s->f, s->zoom);
        }
        project(to, &s->augen.p, s->f, s->zoom);
    } else {
        if (s->crosson != 0) {
            ddd_project(&s->kreuzm, &s->augen.p, s->f, s->zoom, s->eyedist);
            ddd_project(&s->kreuzp, &s->augen.p, s->f, s->zoom, s->eyedist);
            ddd_project(&s->achse, &s->augen.p, s->f, s->zoom, s->eyedist);
        }
        ddd_project(to, &s->augen.p, s->f, s->zoom, s->eyedist);
    }

    if (s->info != 0) {
        const char* const labels[3][3] = {
            {s->str_eyex, s->str_eyey, s->str_eyez},
            {s->str_p1x, s->str_p1y, s->str_p1z},
            {s->str_p2x, s->str_p2y, s->str_p2z},
        };
        const panel_view view = {.mode = s->mode,
                                 .augen = &s->augen.p,
                                 .p1 = &s->p1.p,
                                 .p2 = &s->p2.p,
                                 .f = s->f,
                                 .eyedist = s->eyedist,
                                 .zoom = s->zoom,
                                 .angle = s->angle,
                                 .step = s->step,
                                 .dddmode = s->dddmode,
                                 .crosson = s->crosson,
                                 .labels = labels};
        info_panel(&view, &s->scratch);
    }

    pc::setvisualpage(s->objnum);
    pc::setactivepage(1 - s->objnum);
    s->objnum = 1 - s->objnum;
    // From here on objnum names the hidden page and the shape on screen.
}

bool command(State* s) {
    // An extended key's scan code goes through the same table as a
    // character: Left is K, F10 is D, Alt+F10 is q.
    s->key = static_cast<unsigned char>(pc::getch());
    if (s->key == 0) s->key = static_cast<unsigned char>(pc::getch());

    ring::vektor* selected = s->mode == 1 ? &s->p1.p : s->mode == 2 ? &s->p2.p : &s->augen.p;
    bool moved = false;
    // The movement keys' scan codes are the capitals K M H P I Q.
    switch (s->key) {
        case '1': s->mode = 1; break;
        case '2': s->mode = 2; break;
        case 'e': s->mode = 3; break;
        case pc::scan::Left: selected->x -= s->step; moved = true; break;
        case pc::scan::Right: selected->x += s->step; moved = true; break;
        case pc::scan::Up: selected->y -= s->step; moved = true; break;
        case pc::scan::Down: selected->y += s->step; moved = true; break;
        case pc::scan::PageUp: selected->z -= s->step; moved = true; break;
        case pc::scan::PageDown: selected->z += s->step; moved = true; break;
        case '<': s->f -= s->step; break;
        case '>': s->f += s->step; break;
        case 'z': s->zoom -= s->step / 100.0f; break;
        case 'Z': s->zoom += s->step / 100.0f; break;
        case 'd':
            if (s->dddmode != 0) s->eyedist -= 1.0f;
            break;
        case 'D':
            if (s->dddmode != 0) s->eyedist += 1.0f;
            break;
        case '+': s->dddmode = 1 - s->dddmode; break;
        case '#': s->crosson = 1 - s->crosson; break;
        case 'i': s->info = 1 - s->info; break;
        case 'r':
            // The shape on screen becomes the initial toroid; the axis stays.
            ring::init_rot_matrix(s->angle, &s->p1.p, &s->p2.p, &s->rotmat);
            create_axis(s->p1.p, s->p2.p, &s->achse);
            define_toroid(&s->obj[s->objnum], s->settings.sections);
            break;
        case 'a':
            pc::setvisualpage(s->objnum);
            pc::gotoxy(1, 1);
            pc::printf("  Enter new angle (%f): ", s->angle);
            pc::scanf("%f", &s->angle);
            ring::init_rot_matrix(s->angle, &s->p1.p, &s->p2.p, &s->rotmat);
            break;
        case ' ':
            pc::setvisualpage(s->objnum);
            pc::gotoxy(1, 1);
            pc::printf("  Enter new step (%f): ", s->step);
            pc::scanf("%f", &s->step);
            break;
        case 'q':
            pc::closegraph();
            return false;
        default:  // 'h' and every code without a command
            pc::setvisualpage(s->objnum);
            help_page();
            break;
    }
    // The eye is read afresh by every frame; the axis points feed the rotation.
    if (moved && s->mode != 3) {
        ring::init_rot_matrix(s->angle, &s->p1.p, &s->p2.p, &s->rotmat);
        create_axis(s->p1.p, s->p2.p, &s->achse);
    }
    return true;
}

int viewer_main(const Settings& settings) {
    State s;
    start(&s, settings);
    for (;;) {
        frame(&s);
        if (pc::kbhit() == 0) continue;
        if (!command(&s)) return 0;
    }
}

}  // namespace wire
