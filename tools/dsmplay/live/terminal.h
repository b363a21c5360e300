// The terminal's side of the live modes: its width and the host's clock.
#pragma once
#include <cstddef>

size_t live_terminal_width();
double live_host_seconds();
