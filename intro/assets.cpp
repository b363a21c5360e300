/*
 * Hands out the built-in assets in two forms: pictures, tables and text as far pointers into the
 * program's image, through one shared helper, and the module as a plain span.
 */
#include "intro/assets.h"

#include <span>
#include <string_view>

#include "intro/intro.h"

namespace {

// The far pointer carries no length, so a reader must know the asset's size, for example from the
// constants in intro/assets.h.
pc::FarPtr placed(std::string_view name, std::span<const uint8_t> bytes) {
    return {0, pc::image_area(name, uint32_t(bytes.size()), bytes)};
}

}  // namespace

pc::FarPtr intro_logo() {
    return placed("intro_logo", asset_intro_logo);
}
pc::FarPtr intro_panel() {
    return placed("intro_panel", asset_intro_panel);
}
pc::FarPtr intro_palette() {
    return placed("intro_palette", asset_intro_palette);
}
pc::FarPtr intro_cycle_table() {
    return placed("intro_cycle_table", asset_intro_cycle_table);
}
pc::FarPtr intro_border_frames() {
    return placed("intro_border_frames", asset_intro_border_frames);
}
pc::FarPtr text_glyphs() {
    return placed("text_glyphs", asset_text_glyphs);
}
pc::FarPtr text_message() {
    return placed("text_message", asset_text_message);
}

// Does not go through placed(), so this call takes no room in the image; the span views the
// compiled-in bytes without copying them.
std::span<const uint8_t> intro_module_bytes() {
    return asset_intro_module;
}
