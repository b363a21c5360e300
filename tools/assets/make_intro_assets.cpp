// Builds the intro's built-in assets from their sources in this folder and writes them to a
// folder, byte for byte what intro/assets/ holds:
//
//     make_intro_assets MESSAGE.txt OUT_DIR
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/assets/border_art.h"
#include "tools/assets/glyph_art.h"
#include "tools/assets/logo_art.h"
#include "tools/assets/message_text.h"
#include "tools/assets/palette_art.h"
#include "tools/assets/panel_art.h"

namespace {

// Replaces whatever the path held. The folder must already exist, since opening a stream creates
// no directories.
void write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state in which the write does nothing, so this
    // one test covers both.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string read_text(const std::filesystem::path& path) {
    // Binary mode hands the line ends on unchanged. An empty file gives an empty string, which
    // text_message_bytes rejects for its line count.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Returns 2 for a wrong argument count, 1 for a failure and 0 otherwise. The first exception ends
// the run, and the files written before it stay.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_intro_assets MESSAGE.txt OUT_DIR\n";
        return 2;
    }
    try {
        const std::filesystem::path out = argv[2];
        write_file(out / "intro_logo.bin", intro_logo_bytes());
        write_file(out / "intro_panel.bin", intro_panel_bytes());
        write_file(out / "intro_palette.bin", intro_palette_bytes());
        write_file(out / "intro_cycle_table.bin", intro_cycle_table_bytes());
        write_file(out / "intro_border_frames.bin", intro_border_frames_bytes());
        write_file(out / "text_glyphs.bin", text_glyphs_bytes());
        // The text is read and checked before write_file opens its output, so a rejected message
        // leaves an existing text_message.bin as it was.
        write_file(out / "text_message.bin", text_message_bytes(read_text(argv[1])));
    } catch (const std::exception& e) {
        std::cerr << "make_intro_assets: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
