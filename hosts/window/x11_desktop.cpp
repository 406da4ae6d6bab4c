// The window manager check and a free place for a window, through Xlib on
// SDL's own connection.
#include "hosts/window/x11_desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace pc {

namespace {

// Returns null for a null window, a failed query or a video driver other than X11, and sets own
// only on success, so callers test the result first.
Display* x11_display(SDL_Window* window, Window* own) {
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be filled in before the
    // query.
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    *own = info.info.x11.window;
    return info.info.x11.display;
}

}  // namespace

// Without X11 the answer is true, as there is nothing to check.
bool has_window_manager(SDL_Window* window) {
    Window own = 0;
    Display* d = x11_display(window, &own);
    if (d == nullptr) return true;
    // True means look up only: if no client ever interned the name, the atom is None and no
    // property can exist.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data) == Success &&
                       type == XA_WINDOW && count == 1;
    if (data != nullptr) XFree(data);
    return found;
}

void leave_place_to_manager(SDL_Window* window) {
    Window own = 0;
    Display* d = x11_display(window, &own);
    if (d == nullptr) return;
    XSizeHints hints = {};
    long supplied = 0;
    if (XGetWMNormalHints(d, own, &hints, &supplied) == 0) return;
    // Only the position flags go; the size hints read above are written back unchanged.
    hints.flags &= ~(USPosition | PPosition);
    XSetWMNormalHints(d, own, &hints);
}

bool free_place(SDL_Window* window, const SDL_Rect& bounds, int* x, int* y) {
    Window own = 0;
    Display* d = x11_display(window, &own);
    if (d == nullptr) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    XWindowAttributes self;
    if (XGetWindowAttributes(d, own, &self) == 0) return false;
    const int w = self.width, h = self.height;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n) == 0) return false;
    std::vector<SDL_Rect> taken;
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (children[i] == own || XGetWindowAttributes(d, children[i], &a) == 0) continue;
        if (a.map_state != IsViewable || a.c_class == InputOnly) continue;
        // X leaves the border out of width and height, so both sides are added.
        taken.push_back({a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width});
    }
    if (children != nullptr) XFree(children);
    constexpr int kStep = 32;
    // Tries places row by row from the top left; touching edges do not count as overlap. A window
    // larger than bounds skips the loops.
    for (int top = bounds.y; top + h <= bounds.y + bounds.h; top += kStep)
        for (int left = bounds.x; left + w <= bounds.x + bounds.w; left += kStep) {
            const SDL_Rect r = {left, top, w, h};
            bool covers = false;
            for (const SDL_Rect& t : taken) covers = covers || SDL_HasIntersection(&r, &t);
            if (!covers) {
                *x = left;
                *y = top;
                return true;
            }
        }
    // With no free place, windows cascade by how many are in view: 10 taken gives k = 2, 64 pixels
    // right and down.
    const int k = static_cast<int>(taken.size() % 8);
    *x = bounds.x + k * kStep;
    *y = bounds.y + k * kStep;
    return true;
}

}  // namespace pc
