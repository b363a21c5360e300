// The intro as a DOS program: what the front ends run on the virtual PC.
#pragma once
#include <cstdint>
#include <span>

// The program's entry: the whole show, from the text-mode joke to the return to DOS.
void intro_main();

// The built-in song, as the module file it is (for `intro --dump-module`).
std::span<const uint8_t> intro_module_bytes();
