// dsmplay's modes other than live playback. The offline ones run inside run_offline_song with
// the song's module (a DSM file's own, or a MOD's conversion) validated at the options' rate,
// its song at the start; --convert needs no machine. A mode that fails says why in its error,
// which dsmplay prints after its name; the text modes' failed writes show when their stream is
// committed.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "base/result.h"
#include "host/portable/sound_tags.h"
#include "import/import.h"
#include "tools/dsmplay/options.h"

namespace dsmplay {

// `progress`: the progress bar, and the note that an interruption stopped the render.
base::Result<void> render_command(const Options& options, const import::ImportedSong& song,
                                  std::ostream& progress);
void info_command(const Options& options, const import::ImportedSong& song, std::ostream& out);
void patterns_command(const import::ImportedSong& song, std::ostream& out);
void trace_command(const Options& options, const import::ImportedSong& song, std::ostream& out);
// `notes`: what was written, when an interruption ended the command.
base::Result<void> convert_command(const Options& options, const import::ImportedSong& song,
                                   std::ostream& notes);

// How many output samples --render and --trace make: --seconds at the rate, rounded, or the
// song's --repeat passes (one by default). Leaves the song at its start.
uint64_t output_samples(const dsmplay::Options& options);

// The output file of --render or --convert: -o, or the input's name with its extension
// replaced by `extension` (".wav", ".dsm"), beside the input or in the folder -o names.
std::string output_path(const Options& options, const char* extension);

// `text` as a JSON string. Bytes outside printable ASCII are escaped one by one as code
// points up to FFh, unless `keep_utf8` and the whole text is valid UTF-8 (a file's name), which
// then stays as it is but for its control characters.
std::string json_string(const std::string& text, bool keep_utf8 = false);

// The tags of a file rendered from the song: its title (or the input's name; none for standard
// input), "dsmplay 1.2.3" and its sample names.
host::SoundTags file_tags(const Options& options, const import::ImportedSong& song);

// Where a song stands in the numbers of its file: the DSM's own, or for a MOD the MOD's.
import::SongPlace file_place(const import::ImportedSong& song, import::SongPlace dsm);

}  // namespace dsmplay
