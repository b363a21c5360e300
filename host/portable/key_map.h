// The PC keyboard's view of a host key: its scan code and the character the BIOS stores with
// it, on the US layout. A key is named the way a host names it: by its USB HID usage (the
// keyboard page's numbers, which SDL's scancodes are) or by the browser's `KeyboardEvent.code`
// ("KeyA", "Digit1", "ArrowUp"). Keys a PC keyboard has no make code for, and lone modifiers
// (which put nothing in the BIOS buffer), give nothing.
//
//     if (auto key = pc_key_for_code("KeyQ", shift_held, caps_lock_on)) machine.press_key(*key);
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/machine.h"

namespace host {

std::optional<pc::Key> pc_key_for_usage(uint16_t usb_usage, bool shifted, bool caps_lock);
std::optional<pc::Key> pc_key_for_code(std::string_view code, bool shifted, bool caps_lock);

}  // namespace host
