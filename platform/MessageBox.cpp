// The program's message boxes (declared in Window.h beside the window they
// belong to). Kept apart from Window.cpp because Xlib's macros (None, Status)
// collide with the window's own names.
#include "platform/Window.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
std::atomic<bool> g_boxesAllowed{true};

// Whether a person is looking at the display: a Wayland session, or an X
// display whose root window names a running window manager (the EWMH
// property every desktop sets). A bare X server (Xvfb, a lost display) has
// none, and a box there would wait for a click that never comes.
bool personCanSeeDisplay() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland) return true;
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return false;
    Display* display = XOpenDisplay(name);
    if (!display) return false;
    bool managed = false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success) {
            managed = type == XA_WINDOW && count == 1;
            if (data) XFree(data);
        }
    }
    XCloseDisplay(display);
    return managed;
}
} // namespace

void setMessageBoxesAllowed(bool allowed) { g_boxesAllowed = allowed; }

void messageBox(const std::string& caption, const std::string& text) {
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    showMessageBox(caption, text);
}

void showMessageBox(const std::string& caption, const std::string& text) {
    if (!g_boxesAllowed || !personCanSeeDisplay()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(), nullptr);
}

} // namespace platform
