// Helpers for the intro's tests: a machine whose program starts as freshly loaded, the
// built-in assets as plain bytes, and small readers for Image records.
#pragma once
#include <cstdint>
#include <span>

#include "intro/assets.h"
#include "intro/frame_loop.h"
#include "intro/starfield.h"
#include "intro/typewriter.h"
#include "tests/gfx/screen_fixture.h"

namespace intro_test {

using IntroMachine = screen_test::ScreenMachine;

struct ImageView {
    int width = 0;
    int height = 0;
    std::span<const uint8_t> pixels;
    uint8_t at(int x, int y) const {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

inline ImageView image_at(std::span<const uint8_t> bytes, std::size_t offset = 0) {
    ImageView view;
    view.width = bytes[offset] | bytes[offset + 1] << 8;
    view.height = bytes[offset + 2] | bytes[offset + 3] << 8;
    view.pixels = bytes.subspan(offset + 4, std::size_t(view.width) * std::size_t(view.height));
    return view;
}

}  // namespace intro_test
