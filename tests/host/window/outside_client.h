// Another X client than the program's own, for tests of what others do to its window. Kept
// apart from the tests themselves: Xlib's macros (None, Bool, Status) clash with GoogleTest's.
#pragma once
#include <SDL.h>

namespace host::testing {

// Destroys `window` on the X server from a connection of our own, as a window manager or
// `xdotool windowclose` would; false when the window is not an X11 one.
bool destroy_from_outside(SDL_Window* window);

}  // namespace host::testing
