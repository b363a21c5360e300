// The tags a file rendered from a song carries, the same in dsmplay's files and the player
// page's downloads:
//
//     const host::SoundTags tags = playback::song_tags(
//         song, "songs/intro.mod", cli::program_and_version(playback::kRenderingProgram));
#pragma once
#include <string_view>

#include "host/portable/sound_tags.h"
#include "import/import.h"

namespace playback {

// The program a rendered file names as its software, with the version: the player page's
// download too, since it is dsmplay's render byte for byte.
inline constexpr std::string_view kRenderingProgram = "dsmplay";

// The title is the module's, or the file's name without its folder and extension when the
// module's is empty or blank; the comment is the sample names, one a line, where tracker songs
// keep their message. Text that is not UTF-8 keeps its printable ASCII, other bytes show as
// '?'; control characters always do.
host::SoundTags song_tags(const import::ImportedSong& song, std::string_view file_name,
                          std::string_view software);

}  // namespace playback
