/*
 * Writes text straight into the machine's text buffer. The cursor is loaded from the BIOS data
 * area at the start of a write, tracked in locals and stored back at the end, so successive writes
 * carry on from each other.
 */
#include "pc/text_console.h"

#include <algorithm>
#include <cstdint>

#include "pc/memory.h"

namespace pc {
namespace {

constexpr uint8_t kAttribute = 0x07;

void blank_row(Memory& memory, uint32_t row) {
    for (uint32_t column = 0; column < kTextColumns; ++column) {
        // A cell is two bytes, character then attribute: row 1, column 2 lies (80 + 2) * 2 = 164
        // bytes into the buffer.
        uint32_t cell = kTextBuffer + (row * kTextColumns + column) * 2;
        memory[cell] = ' ';
        memory[cell + 1] = kAttribute;
    }
}

void scroll_up(Memory& memory) {
    uint8_t* screen = memory.data() + kTextBuffer;
    const uint32_t row_bytes = kTextColumns * 2;
    // The ranges overlap, but a forward copy works because the destination comes first. The bottom
    // row keeps its old text until it is blanked.
    std::copy(screen + row_bytes, screen + kTextBufferBytes, screen);
    blank_row(memory, kTextRows - 1);
}

}  // namespace

void text_console_clear(Memory& memory) {
    for (uint32_t row = 0; row < kTextRows; ++row) {
        blank_row(memory, row);
    }
    memory[bda::kCursorColumn.linear()] = 0;
    memory[bda::kCursorRow.linear()] = 0;
}

void text_console_write(Memory& memory, std::string_view text) {
    // The stored cursor may hold any byte, so it is clamped to keep writes on the screen: column
    // 200 becomes 79.
    uint32_t column = std::min<uint32_t>(memory[bda::kCursorColumn.linear()], kTextColumns - 1);
    uint32_t row = std::min<uint32_t>(memory[bda::kCursorRow.linear()], kTextRows - 1);
    auto line_feed = [&] {
        if (++row == kTextRows) {
            scroll_up(memory);
            row = kTextRows - 1;
        }
    };
    for (char c : text) {
        switch (c) {
            case '\r':
                column = 0;
                break;
            case '\n':
                line_feed();
                break;
            case '\b':
                column = column > 0 ? column - 1 : 0;
                break;
            case '\a':
                break;
            default: {
                uint32_t cell = kTextBuffer + (row * kTextColumns + column) * 2;
                memory[cell] = uint8_t(c);
                memory[cell + 1] = kAttribute;
                // Wrapping happens as soon as the last column is filled, so a CR LF after a full
                // line leaves an empty row.
                if (++column == kTextColumns) {
                    column = 0;
                    line_feed();
                }
            }
        }
    }
    memory[bda::kCursorColumn.linear()] = uint8_t(column);
    memory[bda::kCursorRow.linear()] = uint8_t(row);
}

}  // namespace pc
