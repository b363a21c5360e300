#include "host/portable/key_map.h"

#include <gtest/gtest.h>

namespace host {
namespace {

struct KeyCase {
    uint16_t usb_usage;
    const char* code;
    bool shifted, caps_lock;
    uint8_t scancode, ascii;
};

// Both ways of naming a key reach the same row of the table.
TEST(KeyMap, UsageAndCodeGiveTheSameKey) {
    const KeyCase cases[] = {
        {0x04, "KeyA", false, false, 0x1E, 'a'},
        {0x04, "KeyA", true, false, 0x1E, 'A'},
        {0x04, "KeyA", false, true, 0x1E, 'A'},    // caps lock shifts letters
        {0x04, "KeyA", true, true, 0x1E, 'a'},     // and shift undoes it
        {0x1E, "Digit1", false, true, 0x02, '1'},  // but not digits
        {0x1E, "Digit1", true, false, 0x02, '!'},
        {0x36, "Comma", true, false, 0x33, '<'},
        {0x28, "Enter", false, false, 0x1C, 0x0D},
        {0x29, "Escape", false, false, 0x01, 0x1B},
        {0x2C, "Space", false, false, 0x39, ' '},
        {0x52, "ArrowUp", false, false, 0x48, 0},  // extended keys store no character
        {0x43, "F10", true, false, 0x44, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.code);
        auto by_usage = pc_key_for_usage(c.usb_usage, c.shifted, c.caps_lock);
        auto by_code = pc_key_for_code(c.code, c.shifted, c.caps_lock);
        ASSERT_TRUE(by_usage && by_code);
        EXPECT_EQ(by_usage->scancode, c.scancode);
        EXPECT_EQ(by_usage->ascii, c.ascii);
        EXPECT_EQ(by_code->scancode, c.scancode);
        EXPECT_EQ(by_code->ascii, c.ascii);
    }
}

TEST(KeyMap, KeysThePcHasNoCodeForGiveNothing) {
    EXPECT_FALSE(pc_key_for_usage(0xE1, false, false));  // left shift alone
    EXPECT_FALSE(pc_key_for_usage(0x44, false, false));  // F11
    EXPECT_FALSE(pc_key_for_code("ShiftLeft", false, false));
    EXPECT_FALSE(pc_key_for_code("", false, false));
    EXPECT_FALSE(pc_key_for_code("keya", false, false));  // names are exact
}

}  // namespace
}  // namespace host
