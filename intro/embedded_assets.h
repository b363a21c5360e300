// The files of intro/assets/ as the build compiled them into the program.
#pragma once
#include <cstdint>
#include <span>

extern const std::span<const uint8_t> asset_intro_logo;
extern const std::span<const uint8_t> asset_intro_panel;
extern const std::span<const uint8_t> asset_intro_palette;
extern const std::span<const uint8_t> asset_intro_cycle_table;
extern const std::span<const uint8_t> asset_intro_border_frames;
extern const std::span<const uint8_t> asset_text_glyphs;
extern const std::span<const uint8_t> asset_text_message;
extern const std::span<const uint8_t> asset_intro_module;
