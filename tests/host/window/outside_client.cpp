/*
 * Opens a second X connection, so that the server sees the window destroyed by a client other than
 * SDL's.
 */
#include "tests/host/window/outside_client.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace host::testing {

bool destroy_from_outside(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills in the struct.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* other = XOpenDisplay(nullptr);
    if (other == nullptr) {
        return false;
    }
    XDestroyWindow(other, info.info.x11.window);
    // Closing also sends out the buffered destroy request.
    XCloseDisplay(other);
    return true;
}

}  // namespace host::testing
