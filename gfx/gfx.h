// The mode 13h graphics library: screen set-up and tear-down, palette loading from 8-bit RGB
// triples, clipped image blits, and unclipped pixels, runs, lines, clearing and row and block
// copies on the 320 by 200 frame buffer at A000:0000.
//
//     gfx_init();                           // mode 13h, screen colour 0, row table built
//     gfx_set_palette(0, 255, palette);     // 8-bit triples in PC memory, loaded as 6-bit levels
//     gfx_blit(0, 0, logo);                 // an Image record in PC memory, clipped to the screen
//     gfx_put_pixel(10, 80, 32);            // trusts its coordinates
//     gfx_text_mode();                      // back to 80 by 25 text at exit
//
// An Image is a little-endian record: 16-bit width, 16-bit height, then width times height
// palette indices row by row. Every screen byte goes through the program interface, so drawing
// costs bus time as it would on a real VGA. Only the blits and the block copies clip; the other
// operations expect coordinates on the screen.
#pragma once
#include <cstdint>

#include "pc/program.h"

inline constexpr int16_t kGfxWidth = 320;
inline constexpr int16_t kGfxHeight = 200;

// Screen, palette and blits.
uint16_t gfx_init();
void gfx_text_mode();
uint8_t gfx_dac_level(uint8_t component);
void gfx_set_palette(uint16_t first, uint16_t count, pc::FarPtr triples);
void gfx_set_colour(uint16_t entry, uint8_t red, uint8_t green, uint8_t blue);
void gfx_blit(int16_t x, int16_t y, pc::FarPtr image);
void gfx_blit_transparent(int16_t x, int16_t y, pc::FarPtr image);

// Pixels, lines and blocks. The row-oriented operations take the row first.
void gfx_put_pixel(int16_t x, int16_t y, uint8_t colour);
uint16_t gfx_get_pixel(int16_t x, int16_t y);
void gfx_hline(int16_t y, int16_t x1, int16_t x2, uint8_t colour);
void gfx_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void gfx_clear(uint8_t colour);
void gfx_put_row(int16_t y, int16_t x, int16_t count, pc::FarPtr from);
void gfx_get_row(int16_t y, int16_t x, int16_t count, pc::FarPtr to);
void gfx_get_block(int16_t x1, int16_t y1, int16_t x2, int16_t y2, pc::FarPtr to);
uint32_t gfx_block_size(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
