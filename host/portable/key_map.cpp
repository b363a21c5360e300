/*
 * Looks host keys up in one constant table, whose rows pair two host names for a key with what the
 * PC keyboard gives for it. Both public lookups scan the rows in order and hand the match to the
 * same helper, which settles how Shift and Caps Lock combine, so a key gives the same result by
 * either name. A key without a row gives nullopt, which callers must check for before using the
 * result.
 */
#include "host/portable/key_map.h"

namespace host {
namespace {

struct KeyRow {
    // Usages and scan codes are numbered independently: A is usage 0x04 but scan code 0x1E, so
    // each row has to state both.
    uint16_t usb_usage;
    std::string_view code;
    uint8_t scancode;
    // Zero where the key stores no character. Letters must be lowercase here, since the Caps Lock
    // test looks for 'a' to 'z'.
    uint8_t ascii;
    // Tab has 0 here, so with Shift it gives its scan code and no character.
    uint8_t shifted_ascii;
};

// The US layout's main block and the keys with extended codes, which store no character.
constexpr KeyRow kKeys[] = {
    {0x29, "Escape", 0x01, 0x1B, 0x1B},
    {0x1E, "Digit1", 0x02, '1', '!'},
    {0x1F, "Digit2", 0x03, '2', '@'},
    {0x20, "Digit3", 0x04, '3', '#'},
    {0x21, "Digit4", 0x05, '4', '$'},
    {0x22, "Digit5", 0x06, '5', '%'},
    {0x23, "Digit6", 0x07, '6', '^'},
    {0x24, "Digit7", 0x08, '7', '&'},
    {0x25, "Digit8", 0x09, '8', '*'},
    {0x26, "Digit9", 0x0A, '9', '('},
    {0x27, "Digit0", 0x0B, '0', ')'},
    {0x2D, "Minus", 0x0C, '-', '_'},
    {0x2E, "Equal", 0x0D, '=', '+'},
    {0x2A, "Backspace", 0x0E, 0x08, 0x08},
    {0x2B, "Tab", 0x0F, 0x09, 0x00},
    {0x14, "KeyQ", 0x10, 'q', 'Q'},
    {0x1A, "KeyW", 0x11, 'w', 'W'},
    {0x08, "KeyE", 0x12, 'e', 'E'},
    {0x15, "KeyR", 0x13, 'r', 'R'},
    {0x17, "KeyT", 0x14, 't', 'T'},
    {0x1C, "KeyY", 0x15, 'y', 'Y'},
    {0x18, "KeyU", 0x16, 'u', 'U'},
    {0x0C, "KeyI", 0x17, 'i', 'I'},
    {0x12, "KeyO", 0x18, 'o', 'O'},
    {0x13, "KeyP", 0x19, 'p', 'P'},
    {0x2F, "BracketLeft", 0x1A, '[', '{'},
    {0x30, "BracketRight", 0x1B, ']', '}'},
    {0x28, "Enter", 0x1C, 0x0D, 0x0D},
    {0x04, "KeyA", 0x1E, 'a', 'A'},
    {0x16, "KeyS", 0x1F, 's', 'S'},
    {0x07, "KeyD", 0x20, 'd', 'D'},
    {0x09, "KeyF", 0x21, 'f', 'F'},
    {0x0A, "KeyG", 0x22, 'g', 'G'},
    {0x0B, "KeyH", 0x23, 'h', 'H'},
    {0x0D, "KeyJ", 0x24, 'j', 'J'},
    {0x0E, "KeyK", 0x25, 'k', 'K'},
    {0x0F, "KeyL", 0x26, 'l', 'L'},
    {0x33, "Semicolon", 0x27, ';', ':'},
    {0x34, "Quote", 0x28, '\'', '"'},
    {0x35, "Backquote", 0x29, '`', '~'},
    {0x31, "Backslash", 0x2B, '\\', '|'},
    {0x1D, "KeyZ", 0x2C, 'z', 'Z'},
    {0x1B, "KeyX", 0x2D, 'x', 'X'},
    {0x06, "KeyC", 0x2E, 'c', 'C'},
    {0x19, "KeyV", 0x2F, 'v', 'V'},
    {0x05, "KeyB", 0x30, 'b', 'B'},
    {0x11, "KeyN", 0x31, 'n', 'N'},
    {0x10, "KeyM", 0x32, 'm', 'M'},
    {0x36, "Comma", 0x33, ',', '<'},
    {0x37, "Period", 0x34, '.', '>'},
    {0x38, "Slash", 0x35, '/', '?'},
    {0x2C, "Space", 0x39, ' ', ' '},
    {0x3A, "F1", 0x3B, 0, 0},
    {0x3B, "F2", 0x3C, 0, 0},
    {0x3C, "F3", 0x3D, 0, 0},
    {0x3D, "F4", 0x3E, 0, 0},
    {0x3E, "F5", 0x3F, 0, 0},
    {0x3F, "F6", 0x40, 0, 0},
    {0x40, "F7", 0x41, 0, 0},
    {0x41, "F8", 0x42, 0, 0},
    {0x42, "F9", 0x43, 0, 0},
    {0x43, "F10", 0x44, 0, 0},
    {0x4A, "Home", 0x47, 0, 0},
    {0x52, "ArrowUp", 0x48, 0, 0},
    {0x4B, "PageUp", 0x49, 0, 0},
    {0x50, "ArrowLeft", 0x4B, 0, 0},
    {0x4F, "ArrowRight", 0x4D, 0, 0},
    {0x4D, "End", 0x4F, 0, 0},
    {0x51, "ArrowDown", 0x50, 0, 0},
    {0x4E, "PageDown", 0x51, 0, 0},
    {0x49, "Insert", 0x52, 0, 0},
    {0x4C, "Delete", 0x53, 0, 0},
};

// The scan code is the same whatever the modifiers; only the character changes. Shift and Caps
// Lock cancel out on a letter: either one alone turns 'a' into 'A', both together give 'a' again.
pc::Key pc_key(const KeyRow& row, bool shifted, bool caps_lock) {
    // Caps Lock counts for letters only, so '1' stays '1' while it is on.
    bool caps = caps_lock && row.ascii >= 'a' && row.ascii <= 'z';
    return pc::Key{row.scancode, shifted != caps ? row.shifted_ascii : row.ascii};
}

}  // namespace

std::optional<pc::Key> pc_key_for_usage(uint16_t usb_usage, bool shifted, bool caps_lock) {
    for (const KeyRow& row : kKeys) {
        if (row.usb_usage == usb_usage) {
            return pc_key(row, shifted, caps_lock);
        }
    }
    return std::nullopt;
}

std::optional<pc::Key> pc_key_for_code(std::string_view code, bool shifted, bool caps_lock) {
    for (const KeyRow& row : kKeys) {
        // The match is exact, case included: "KeyA" is found, "keya" is not.
        if (row.code == code) {
            return pc_key(row, shifted, caps_lock);
        }
    }
    return std::nullopt;
}

}  // namespace host
