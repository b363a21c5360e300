// The PC keyboard's view of a host key: its scan code and the character the BIOS stores with
// it. Keys a PC keyboard has no make code for, and lone modifiers (which put nothing in the BIOS
// buffer), give nothing.
#pragma once
#include <SDL.h>

#include <optional>

#include "pc/machine.h"

namespace host {

std::optional<pc::Key> pc_key(const SDL_Keysym& key);

}  // namespace host
