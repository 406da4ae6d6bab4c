// The wireframe viewer's start-up, frame loop and keyboard commands.
#include "wirering/viewer.h"

#include <cstring>

#include "core/geometry.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "wirering/help.h"
#include "wirering/model.h"
#include "wirering/panel.h"
#include "wirering/projection.h"

namespace wire {

int viewer_main(const Settings& settings) {
    // The whole state of a run, start-up to quit. Nothing is allocated.
    unsigned objnum = 0;  // buffer of the shape on screen = page drawn next
    objekt obj[2];        // the toroid, double-buffered like the pages
    ring::matrix rotmat;
    col_point p1{};
    col_point p2{};
    col_point augen{};  // the eye; only x, y, z mean anything
    objekt achse;
    objekt kreuzp;  // cross of the positive half-axes
    objekt kreuzm;  // and of the negative ones
    float angle;    // degrees per frame
    float step;
    float f;  // z of the projection plane
    float zoom;
    float eyedist;
    unsigned mode;  // which point the movement keys move: 1 P1, 2 P2, 3 the eye
    unsigned dddmode;
    unsigned crosson;
    unsigned info;
    unsigned char key;
    int gdriver;
    int gmode;
    const char* bgi_path;
    int errorcode;
    pc::palettetype pal;
    char str_eyex[10], str_eyey[10], str_eyez[10];
    char str_p1x[10], str_p1y[10], str_p1z[10];
    char str_p2x[10], str_p2y[10], str_p2z[10];
    panel_scratch scratch;

    objnum = 0;
    dddmode = 0;
    mode = 3;
    crosson = 1;
    info = 1;
    step = 10.0f;
    angle = 5.0f;
    zoom = 0.8f;
    eyedist = 10.0f;
    gdriver = settings.gdriver;
    gmode = 1;  // 640 x 350, 16 colours, two pages, with either driver
    std::strcpy(str_eyex, "Eye X  : ");
    std::strcpy(str_eyey, "Eye Y  : ");
    std::strcpy(str_eyez, "Eye Z  : ");
    std::strcpy(str_p1x, "P1 X   : ");
    std::strcpy(str_p1y, "P1 Y   : ");
    std::strcpy(str_p1z, "P1 Z   : ");
    std::strcpy(str_p2x, "P2 X   : ");
    std::strcpy(str_p2y, "P2 Y   : ");
    std::strcpy(str_p2z, "P2 Z   : ");

    pc::nosound();

    obj[0].number = kMaxPoints - 1;
    clear_obj(&obj[0], kPenToroid);
    define_toroid(&obj[0], settings.sections);

    augen.p.x = 40.0f;
    augen.p.y = 50.0f;
    augen.p.z = -140.0f;
    f = 100.0f;

    bgi_path = pc::getenv("BGIPATH");
    pc::initgraph(&gdriver, &gmode, bgi_path != nullptr ? bgi_path : "");
    errorcode = pc::graphresult();
    if (errorcode != pc::grOk) {
        pc::printf("Graphics error: %s\n", pc::grapherrormsg(errorcode));
        pc::printf("Press any key to halt:");
        pc::getch();
        pc::exit(1);
    }

    // Colours 2 and 4 become the stereo pair's green and red.
    pc::getpalette(&pal);
    pc::setrgbpalette(pal.colors[4], 40, 10, 10);
    pc::setrgbpalette(pal.colors[2], 10, 30, 10);

    pc::setactivepage(objnum);
    pc::setvisualpage(1 - objnum);
    pc::setbkcolor(0);
    pc::cleardevice();

    p2.p = {130.0f, 130.0f, 0.0f, 1.0f};
    p1.p = {-40.0f, -20.0f, -50.0f, 1.0f};
    create_axis(p1.p, p2.p, &achse);

    // The crosses are paths out to each tip and back through the origin.
    kreuzp.number = 5;
    clear_obj(&kreuzp, kPenCrossPlus);
    kreuzp.point[0].p.x = 100.0f;
    kreuzp.point[2].p.y = 100.0f;
    kreuzp.point[4].p.z = 100.0f;
    kreuzm.number = 6;
    clear_obj(&kreuzm, kPenCrossMinus);
    kreuzm.point[0].p.x = -100.0f;
    kreuzm.point[2].p.y = -100.0f;
    kreuzm.point[4].p.z = -100.0f;

    ring::init_rot_matrix(angle, &p1.p, &p2.p, &rotmat);

    const char* const labels[3][3] = {
        {str_eyex, str_eyey, str_eyez},
        {str_p1x, str_p1y, str_p1z},
        {str_p2x, str_p2y, str_p2z},
    };

    for (;;) {
        // Turn the shape on screen once more into the other buffer. The
        // rotation is cumulative: the initial pose is kept nowhere else.
        const objekt* from = &obj[objnum];
        objekt* to = &obj[1 - objnum];
        for (unsigned i = 0; i <= static_cast<unsigned>(from->number); ++i) {
            ring::vekXmat(&from->point[i].p, &rotmat, &to->point[i].p);
            to->point[i].c = from->point[i].c;
        }
        to->number = from->number;

        pc::cleardevice();
        if (dddmode == 0) {
            if (crosson != 0) {
                project(&kreuzm, &augen.p, f, zoom);
                project(&kreuzp, &augen.p, f, zoom);
                project(&achse, &augen.p, f, zoom);
            }
            project(to, &augen.p, f, zoom);
        } else {
            if (crosson != 0) {
                ddd_project(&kreuzm, &augen.p, f, zoom, eyedist);
                ddd_project(&kreuzp, &augen.p, f, zoom, eyedist);
                ddd_project(&achse, &augen.p, f, zoom, eyedist);
            }
            ddd_project(to, &augen.p, f, zoom, eyedist);
        }

        if (info != 0) {
            const panel_view view = {.mode = mode,
                                     .augen = &augen.p,
                                     .p1 = &p1.p,
                                     .p2 = &p2.p,
                                     .f = f,
                                     .eyedist = eyedist,
                                     .zoom = zoom,
                                     .angle = angle,
                                     .step = step,
                                     .dddmode = dddmode,
                                     .crosson = crosson,
                                     .labels = labels};
            info_panel(&view, &scratch);
        }

        pc::setvisualpage(objnum);
        pc::setactivepage(1 - objnum);
        objnum = 1 - objnum;
        // From here on objnum names the hidden page and the shape on screen.

        if (pc::kbhit() == 0) continue;

        // An extended key's scan code goes through the same table as a
        // character: Left is 'K', F10 is 'D', Alt+F10 is 'q'.
        key = static_cast<unsigned char>(pc::getch());
        if (key == 0) key = static_cast<unsigned char>(pc::getch());

        ring::vektor* selected = mode == 1 ? &p1.p : mode == 2 ? &p2.p : &augen.p;
        bool moved = false;
        switch (key) {
            case '1': mode = 1; break;
            case '2': mode = 2; break;
            case 'e': mode = 3; break;
            case 'K': selected->x -= step; moved = true; break;
            case 'M': selected->x += step; moved = true; break;
            case 'H': selected->y -= step; moved = true; break;
            case 'P': selected->y += step; moved = true; break;
            case 'I': selected->z -= step; moved = true; break;
            case 'Q': selected->z += step; moved = true; break;
            case '<': f -= step; break;
            case '>': f += step; break;
            case 'z': zoom -= step / 100.0f; break;
            case 'Z': zoom += step / 100.0f; break;
            case 'd':
                if (dddmode != 0) eyedist -= 1.0f;
                break;
            case 'D':
                if (dddmode != 0) eyedist += 1.0f;
                break;
            case '+': dddmode = 1 - dddmode; break;
            case '#': crosson = 1 - crosson; break;
            case 'i': info = 1 - info; break;
            case 'r':
                // The shape on screen becomes the initial toroid; the axis stays.
                ring::init_rot_matrix(angle, &p1.p, &p2.p, &rotmat);
                create_axis(p1.p, p2.p, &achse);
                define_toroid(&obj[objnum], settings.sections);
                break;
            case 'a':
                pc::setvisualpage(objnum);
                pc::gotoxy(1, 1);
                pc::printf("  Enter new angle (%f): ", angle);
                pc::scanf("%f", &angle);
                ring::init_rot_matrix(angle, &p1.p, &p2.p, &rotmat);
                break;
            case ' ':
                pc::setvisualpage(objnum);
                pc::gotoxy(1, 1);
                pc::printf("  Enter new step (%f): ", step);
                pc::scanf("%f", &step);
                break;
            case 'q':
                pc::closegraph();
                return 0;
            default:  // 'h' and every code without a command
                pc::setvisualpage(objnum);
                help_page();
                break;
        }
        // The eye is read afresh by every frame; the axis points feed the rotation.
        if (moved && mode != 3) {
            ring::init_rot_matrix(angle, &p1.p, &p2.p, &rotmat);
            create_axis(p1.p, p2.p, &achse);
        }
    }
}

}  // namespace wire
