// songc: compiles a song source into a DSM module.
//   songc INPUT.song -o OUTPUT.dsm
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/song/song_compiler.h"
#include "tools/song/song_error.h"

namespace {

int usage() {
    std::cerr << "usage: songc INPUT.song -o OUTPUT.dsm\n";
    return 2;
}

}  // namespace

// Exits with 2 for a wrong command line, 1 when reading, compiling or writing fails, and 0 once
// the module is in place. The four arguments counted are the program's name, INPUT, `-o` and
// OUTPUT, in that order.
int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[2]) != "-o") {
        return usage();
    }
    const std::string input = argv[1];
    const std::filesystem::path output = argv[3];

    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << input << ": cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    std::vector<uint8_t> module;
    try {
        module = compile_song(text.str());
    } catch (const SongError& error) {
        std::cerr << input;
        // With a line of 0 or less the number is left out: `INPUT: message` rather than `INPUT:12:
        // message`.
        if (error.line() > 0) {
            std::cerr << ":" << error.line();
        }
        std::cerr << ": " << error.what() << "\n";
        return 1;
    }

    // Written beside the target and renamed over it, so a failed write leaves no partial module.
    std::filesystem::path temporary = output;
    // Appends to the whole name, extension included: `a.dsm` gives `a.dsm.tmp` in the same
    // directory, so the rename stays within one file system.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(module.data()), std::streamsize(module.size()));
        if (!out) {
            std::cerr << output.string() << ": cannot be written\n";
            std::filesystem::remove(temporary);
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, output, ec);
    if (ec) {
        std::cerr << output.string() << ": cannot be written: " << ec.message() << "\n";
        // Reuses `ec` once its message is printed; given it, remove reports a failure there
        // instead of throwing.
        std::filesystem::remove(temporary, ec);
        return 1;
    }
    return 0;
}
