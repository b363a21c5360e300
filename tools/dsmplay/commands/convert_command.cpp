// --convert: the module that plays, written as a DSM file; and the names that the modes which
// write files or show positions share.
#include <filesystem>

#include "host/output/output_file.h"
#include "tools/dsmplay/commands/commands.h"

std::string output_path(const dsmplay::Options& options, const char* extension) {
    if (!options.output.empty()) {
        return options.output;
    }
    return std::filesystem::path(options.inputs.front()).replace_extension(extension).string();
}

import::SongPlace file_place(const import::ImportedSong& song, import::SongPlace dsm){
    return song.from_mod ? song.from_mod->origin.mod_place(dsm) : dsm;
}

int convert_command(const dsmplay::Options& options, const import::ImportedSong& song,
                    std::ostream& errors) {
    const std::string output = output_path(options, ".dsm");
    std::error_code ignored;
    if (std::filesystem::equivalent(options.inputs.front(), output, ignored)) {
        errors << "dsmplay: " << output << ": the output would overwrite the module\n";
        return 1;
    }
    if (const auto written = host::write_whole_file(output, song.dsm); !written) {
        errors << "dsmplay: " << written.error().message << "\n";
        return 1;
    }
    return 0;
}
