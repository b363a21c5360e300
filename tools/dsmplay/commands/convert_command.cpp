// --convert: the module that plays, written as a DSM file; and the names and the refusal that
// the modes which write files or show positions share.
#include <filesystem>

#include "host/output/output_file.h"
#include "tools/dsmplay/commands/commands.h"

namespace dsmplay {

std::string output_path(const Options& options, const char* extension) {
    if (!options.output.empty()) {
        return options.output;
    }
    return std::filesystem::path(options.inputs.front()).replace_extension(extension).string();
}

import::SongPlace file_place(const import::ImportedSong& song, import::SongPlace dsm){
    return song.from_mod ? song.from_mod->origin.mod_place(dsm) : dsm;
}  // namespace dsmplay

base::Result<void> refuse_overwriting_input(const Options& options, const std::string& output) {
    std::error_code ignored;
    if (std::filesystem::equivalent(options.inputs.front(), output, ignored)) {
        return base::Error{output + ": the output would overwrite the module"};
    }
    return {};
}

base::Result<void> convert_command(const Options& options, const import::ImportedSong& song) {
    const std::string output = output_path(options, ".dsm");
    if (auto refused = refuse_overwriting_input(options, output); !refused) {
        return refused;
    }
    return host::write_whole_file(output, song.dsm);
}

}  // namespace dsmplay
