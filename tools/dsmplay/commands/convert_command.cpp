// --convert: the module that plays, written as a DSM file; and the names and tags that the
// modes which write files or show positions share. An output that is the module itself is refused
// by the output file (host/output/run_inputs.h).
#include <filesystem>

#include "host/cli/version.h"
#include "host/output/interruption.h"
#include "host/output/output_file.h"
#include "playback/song_tags.h"
#include "tools/dsmplay/commands/commands.h"

namespace dsmplay {

std::string output_path(const Options& options, const char* extension) {
    const std::filesystem::path named =
        std::filesystem::path(options.inputs.front()).replace_extension(extension);
    if (output_is_folder(options)) {
        return (std::filesystem::path(options.output) / named.filename()).string();
    }
    if (!options.output.empty()) {
        return options.output;
    }
    return named.string();
}

// Written with a trailing return type: a declaration that starts with `import::` reads to the
// formatter as a module import.
auto file_place(const import::ImportedSong& song, import::SongPlace dsm) -> import::SongPlace {
    return song.from_mod ? song.from_mod->origin.mod_place(dsm) : dsm;
}

host::SoundTags file_tags(const Options& options, const import::ImportedSong& song) {
    const std::string& input = options.inputs.front();
    return playback::song_tags(song, input == "-" ? "" : input,
                               cli::program_and_version(playback::kRenderingProgram));
}

base::Result<void> convert_command(const Options& options, const import::ImportedSong& song,
                                   std::ostream& notes) {
    const std::string output = output_path(options, ".dsm");
    if (auto written = host::write_whole_file(output, song.dsm); !written) {
        return written;
    }
    // A signal that came while the file was written ends the command, which still did its work.
    if (host::interruption() != 0 && !host::reader_gone()) {
        notes << "dsmplay: stopped by " << host::interruption_name() << "; "
              << (output == "-" ? "standard output" : output) << " holds the whole conversion\n";
    }
    return {};
}

}  // namespace dsmplay
