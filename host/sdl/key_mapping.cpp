/*
 * Finds a host key in a fixed table and picks the character that Shift and Caps Lock select. The
 * search goes by SDL's keycode, which follows the host's keyboard layout, not the key's position:
 * whichever key the host's layout calls Z gives 0x2C.
 */
#include "host/sdl/key_mapping.h"

namespace host {
namespace {

// One key of the table. The keycode is the unshifted one, since SDL reports the same keycode with
// Shift held; that is why '!' has no row of its own. A character of 0 means that none is stored,
// as for Tab with Shift.
struct KeyRow {
    SDL_Keycode host;
    uint8_t scancode;
    uint8_t ascii;
    uint8_t shifted_ascii;
};

// The US layout's main block and the keys with extended codes, which store no character.
constexpr KeyRow kKeys[] = {
    {SDLK_ESCAPE, 0x01, 0x1B, 0x1B},
    {SDLK_1, 0x02, '1', '!'},
    {SDLK_2, 0x03, '2', '@'},
    {SDLK_3, 0x04, '3', '#'},
    {SDLK_4, 0x05, '4', '$'},
    {SDLK_5, 0x06, '5', '%'},
    {SDLK_6, 0x07, '6', '^'},
    {SDLK_7, 0x08, '7', '&'},
    {SDLK_8, 0x09, '8', '*'},
    {SDLK_9, 0x0A, '9', '('},
    {SDLK_0, 0x0B, '0', ')'},
    {SDLK_MINUS, 0x0C, '-', '_'},
    {SDLK_EQUALS, 0x0D, '=', '+'},
    {SDLK_BACKSPACE, 0x0E, 0x08, 0x08},
    {SDLK_TAB, 0x0F, 0x09, 0x00},
    {SDLK_q, 0x10, 'q', 'Q'},
    {SDLK_w, 0x11, 'w', 'W'},
    {SDLK_e, 0x12, 'e', 'E'},
    {SDLK_r, 0x13, 'r', 'R'},
    {SDLK_t, 0x14, 't', 'T'},
    {SDLK_y, 0x15, 'y', 'Y'},
    {SDLK_u, 0x16, 'u', 'U'},
    {SDLK_i, 0x17, 'i', 'I'},
    {SDLK_o, 0x18, 'o', 'O'},
    {SDLK_p, 0x19, 'p', 'P'},
    {SDLK_LEFTBRACKET, 0x1A, '[', '{'},
    {SDLK_RIGHTBRACKET, 0x1B, ']', '}'},
    {SDLK_RETURN, 0x1C, 0x0D, 0x0D},
    {SDLK_a, 0x1E, 'a', 'A'},
    {SDLK_s, 0x1F, 's', 'S'},
    {SDLK_d, 0x20, 'd', 'D'},
    {SDLK_f, 0x21, 'f', 'F'},
    {SDLK_g, 0x22, 'g', 'G'},
    {SDLK_h, 0x23, 'h', 'H'},
    {SDLK_j, 0x24, 'j', 'J'},
    {SDLK_k, 0x25, 'k', 'K'},
    {SDLK_l, 0x26, 'l', 'L'},
    {SDLK_SEMICOLON, 0x27, ';', ':'},
    {SDLK_QUOTE, 0x28, '\'', '"'},
    {SDLK_BACKQUOTE, 0x29, '`', '~'},
    {SDLK_BACKSLASH, 0x2B, '\\', '|'},
    {SDLK_z, 0x2C, 'z', 'Z'},
    {SDLK_x, 0x2D, 'x', 'X'},
    {SDLK_c, 0x2E, 'c', 'C'},
    {SDLK_v, 0x2F, 'v', 'V'},
    {SDLK_b, 0x30, 'b', 'B'},
    {SDLK_n, 0x31, 'n', 'N'},
    {SDLK_m, 0x32, 'm', 'M'},
    {SDLK_COMMA, 0x33, ',', '<'},
    {SDLK_PERIOD, 0x34, '.', '>'},
    {SDLK_SLASH, 0x35, '/', '?'},
    {SDLK_SPACE, 0x39, ' ', ' '},
    {SDLK_F1, 0x3B, 0, 0},
    {SDLK_F2, 0x3C, 0, 0},
    {SDLK_F3, 0x3D, 0, 0},
    {SDLK_F4, 0x3E, 0, 0},
    {SDLK_F5, 0x3F, 0, 0},
    {SDLK_F6, 0x40, 0, 0},
    {SDLK_F7, 0x41, 0, 0},
    {SDLK_F8, 0x42, 0, 0},
    {SDLK_F9, 0x43, 0, 0},
    {SDLK_F10, 0x44, 0, 0},
    {SDLK_HOME, 0x47, 0, 0},
    {SDLK_UP, 0x48, 0, 0},
    {SDLK_PAGEUP, 0x49, 0, 0},
    {SDLK_LEFT, 0x4B, 0, 0},
    {SDLK_RIGHT, 0x4D, 0, 0},
    {SDLK_END, 0x4F, 0, 0},
    {SDLK_DOWN, 0x50, 0, 0},
    {SDLK_PAGEDOWN, 0x51, 0, 0},
    {SDLK_INSERT, 0x52, 0, 0},
    {SDLK_DELETE, 0x53, 0, 0},
};

}  // namespace

// Only Shift and Caps Lock matter here: with Ctrl or Alt held, a key still gives its plain scan
// code and character.
std::optional<pc::Key> pc_key(const SDL_Keysym& key) {
    for (const KeyRow& row : kKeys) {
        if (row.host != key.sym) continue;
        bool shifted = (key.mod & KMOD_SHIFT) != 0;
        // Caps Lock counts for letters alone, so '1' stays '1' while it is on.
        bool caps = (key.mod & KMOD_CAPS) != 0 && row.ascii >= 'a' && row.ascii <= 'z';
        // Shift and Caps Lock cancel out on a letter: either one turns 'a' into 'A', both together
        // give 'a'. For '1' with both, caps is false, so the result is '!'.
        return pc::Key{row.scancode, shifted != caps ? row.shifted_ascii : row.ascii};
    }
    // Reached by keys without a row, such as F11 or those of the numeric keypad.
    return std::nullopt;
}

}  // namespace host
