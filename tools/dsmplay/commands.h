// dsmplay's offline modes. Each runs inside run_offline_song with a module that has passed
// validation at the options' rate, its song at the start, and returns the process's exit status.
#pragma once
#include <cstdint>
#include <ostream>
#include <span>

#include "tools/dsmplay/options.h"

int render_command(const Options& options, std::ostream& errors);
int info_command(const Options& options, std::span<const uint8_t> module, std::ostream& out);
int patterns_command(std::span<const uint8_t> module, std::ostream& out);
int trace_command(const Options& options, std::ostream& out);

// How many output samples --render and --trace make: --seconds at the rate, rounded, or the
// song's --repeat passes (one by default). Leaves the song at its start.
uint64_t output_samples(const Options& options);

// The output file of --render: -o, or the input's name with its extension replaced by .wav.
std::string render_output_path(const Options& options);
