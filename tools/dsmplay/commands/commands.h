// dsmplay's modes other than live playback. The offline ones run inside run_offline_song with
// the song's module (a DSM file's own, or a MOD's conversion) validated at the options' rate,
// its song at the start; --convert needs no machine. Each returns the process's exit status.
#pragma once
#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "import/import.h"
#include "tools/dsmplay/options.h"

int render_command(const dsmplay::Options& options, std::ostream& errors);
int info_command(const dsmplay::Options& options, const import::ImportedSong& song, std::ostream& out);
int patterns_command(const import::ImportedSong& song, std::ostream& out);
int trace_command(const dsmplay::Options& options, const import::ImportedSong& song, std::ostream& out);
int convert_command(const dsmplay::Options& options, const import::ImportedSong& song, std::ostream& errors);

// How many output samples --render and --trace make: --seconds at the rate, rounded, or the
// song's --repeat passes (one by default). Leaves the song at its start.
uint64_t output_samples(const dsmplay::Options& options);

// The output file of --render or --convert: -o, or the input's name with its extension
// replaced by `extension` (".wav", ".dsm").
std::string output_path(const dsmplay::Options& options, const char* extension);

// Where a song stands in the numbers of its file: the DSM's own, or for a MOD the MOD's.
import::SongPlace file_place(const import::ImportedSong& song, import::SongPlace dsm);
