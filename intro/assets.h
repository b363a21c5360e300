// The built-in assets: the files of intro/assets/ as the build compiled them into the program,
// and as the program addresses them. Each one is placed in the program's image the first time
// it is asked for, so the drawing code reads it from PC memory by far pointer, as a DOS program
// reads its own data segment.
#pragma once
#include <cstdint>
#include <span>

#include "pc/program.h"

inline constexpr uint32_t kIntroLogoBytes = 4 + 320 * 70;
inline constexpr uint32_t kIntroPanelBytes = 4 + 320 * 44;
inline constexpr uint32_t kIntroPaletteBytes = 256 * 3;
inline constexpr uint32_t kIntroCycleTableBytes = 24 * 3;
inline constexpr uint16_t kBorderFrameCount = 15;
inline constexpr uint16_t kBorderFrameStride = 212;  // a 13 by 15 Image and 13 zero bytes
inline constexpr uint32_t kIntroBorderFramesBytes = kBorderFrameCount * kBorderFrameStride;
inline constexpr uint32_t kTextMessageLength = 672;
inline constexpr uint32_t kTextMessageBytes = kTextMessageLength + 1;  // and its zero byte

// The bytes of each file, named asset_<file stem> (intro/CMakeLists.txt).
extern const std::span<const uint8_t> asset_intro_logo;
extern const std::span<const uint8_t> asset_intro_panel;
extern const std::span<const uint8_t> asset_intro_palette;
extern const std::span<const uint8_t> asset_intro_cycle_table;
extern const std::span<const uint8_t> asset_intro_border_frames;
extern const std::span<const uint8_t> asset_text_glyphs;
extern const std::span<const uint8_t> asset_text_message;
extern const std::span<const uint8_t> asset_intro_module;

// Each asset in the program's image.
pc::FarPtr intro_logo();
pc::FarPtr intro_panel();
pc::FarPtr intro_palette();
pc::FarPtr intro_cycle_table();
pc::FarPtr intro_border_frames();
pc::FarPtr text_glyphs();
pc::FarPtr text_message();
