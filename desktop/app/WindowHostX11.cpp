// Whether an X window manager will make a window full screen when asked to. SDL's "desktop"
// full screen on X11 only sends the request (_NET_WM_STATE_FULLSCREEN) to the window manager;
// with none running (a bare X server, Xvfb, a kiosk) nothing resizes the window, yet SDL then
// reports the screen's size, so the game would draw for a screen-sized window it does not have.
//
// Kept apart from WindowHost.cpp because Xlib's headers define macros (None, Bool, Status...)
// that must not leak into the rest of the host. Built without Xlib, the answer is always yes:
// SDL's own full screen is used, as on every other video driver.
#include "desktop/app/WindowHost.h"

#ifdef EMBERVALE_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include "engine/base/Log.h"

namespace embervale::desktop {

#ifdef EMBERVALE_HAVE_X11
namespace {

// A window manager that died leaves its check window's id on the root window; reading that
// window then fails with BadWindow, which Xlib's default handler answers by ending the program.
int xErrors = 0;
int countXError(Display*, XErrorEvent*) {
    ++xErrors;
    return 0;
}

// The one window id stored in `property` on `window`, or 0.
Window windowProperty(Display* display, Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && type == XA_WINDOW && format == 32 && count == 1) {
        found = *reinterpret_cast<Window*>(data);
    }
    if (data) XFree(data);
    return found;
}

// True when the root window's list of supported hints names `wanted`.
bool rootSupports(Display* display, Window root, Atom supported, Atom wanted) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, root, supported, 0, 4096, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data && type == XA_ATOM && format == 32) {
        const Atom* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == wanted;
    }
    if (data) XFree(data);
    return found;
}

}  // namespace

bool windowManagerMakesFullscreen() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        ENG_LOGW("window: cannot open the X display to look for a window manager");
        return true;  // SDL's own way, as before
    }
    // A window manager that follows the freedesktop hints names a child window of its own on
    // the root, which names itself back, and lists the hints it honours.
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    bool makes = false;
    if (check != 0 && supported != 0 && fullscreen != 0) {
        xErrors = 0;
        XErrorHandler previous = XSetErrorHandler(countXError);
        const Window wm = windowProperty(display, root, check);
        const bool alive = wm != 0 && windowProperty(display, wm, check) == wm;
        XSync(display, False);
        XSetErrorHandler(previous);
        makes = alive && xErrors == 0 && rootSupports(display, root, supported, fullscreen);
    }
    XCloseDisplay(display);
    return makes;
}

#else

bool windowManagerMakesFullscreen() { return true; }

#endif

}  // namespace embervale::desktop
