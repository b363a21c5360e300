// Small MOD files built in code for tests: sample headers, an order list, the tag and the
// patterns of a few cells, laid out as the format wants.
//
//     ModBuilder b;
//     b.samples.push_back({.data = std::vector<int8_t>(64, 20)});
//     b.cell(0, 0, 0, {.period = 428, .sample = 1, .command = 0xC, .param = 0x20});
//     std::vector<uint8_t> bytes = b.build();
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "import/mod_format.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace test_mod {

// Assembles a MOD image in memory from public fields and a list of placed cells. Callers fill in
// the samples, orders and cells in any order, and nothing is laid out until build() writes the
// header, then the patterns, then the sample data. build() leaves the builder unchanged, so a test
// can build, add a cell and build again.
struct Sample {
    std::vector<int8_t> data;  // an even number of bytes
    uint16_t loop_start_words = 0;
    uint16_t loop_length_words = 1;  // one word: no loop
    int8_t finetune = 0;
    uint8_t volume = 64;
    std::string name = "sample";
};

class ModBuilder {
  public:
    std::string tag = "M.K.";  // empty: the 15-sample layout with no tag
    int channels = 4;
    std::string title = "test mod";
    std::vector<uint8_t> orders{0};
    std::vector<Sample> samples;
    int patterns = 1;        // at least the highest order entry + 1
    uint8_t restart = 0x7F;  // the byte after the song length

    // The cell is stored with its coordinates, not a byte offset, so `channels` and `tag` may
    // still change before build(). Of two cells at one place, the later wins.
    void cell(int pattern, int row, int channel, import::mod::Cell c) {
        patterns = std::max(patterns, pattern + 1);
        cells_.push_back({pattern, row, channel, c});
    }

    std::vector<uint8_t> build() const {
        const bool tagless = tag.empty();
        const import::mod::Layout& layout =
            tagless ? import::mod::kLayout15 : import::mod::kLayout31;
        // The header ends where the patterns begin; zero filling leaves unused sample slots and
        // orders empty.
        std::vector<uint8_t> out(layout.patterns, 0);
        std::copy(title.begin(), title.begin() + ptrdiff_t(std::min<size_t>(title.size(), 20)),
                  out.begin());
        for (size_t s = 0; s < samples.size() && int(s) < layout.samples; ++s) {
            const Sample& sample = samples[s];
            const size_t h = import::mod::kSampleHeaders + import::mod::kSampleHeaderBytes * s;
            std::copy(sample.name.begin(), sample.name.end(), out.begin() + ptrdiff_t(h));
            put_be16(out, h + import::mod::kSampleLengthWords, uint16_t(sample.data.size() / 2));
            // A signed finetune is kept as a four-bit two's complement: -1 becomes 0x0F.
            out[h + import::mod::kSampleFinetune] = uint8_t(sample.finetune & 0x0F);
            out[h + import::mod::kSampleVolume] = sample.volume;
            put_be16(out, h + import::mod::kSampleLoopStartWords, sample.loop_start_words);
            put_be16(out, h + import::mod::kSampleLoopLengthWords, sample.loop_length_words);
        }
        out[layout.song_length] = uint8_t(orders.size());
        out[layout.song_length + 1] = restart;
        int highest = 0;
        for (size_t i = 0; i < orders.size(); ++i) {
            out[layout.orders + i] = orders[i];
            highest = std::max<int>(highest, orders[i]);
        }
        if (!tagless) {
            std::copy(tag.begin(), tag.end(), out.begin() + import::mod::kTag);
        }
        // An order may name a pattern without cells: orders {0, 1} with `patterns` at 1 still give
        // two patterns, the second blank.
        const int pattern_count = std::max(patterns, highest + 1);
        const size_t pattern_bytes =
            size_t(channels) * import::mod::kRowsPerPattern * import::mod::kCellBytes;
        out.resize(out.size() + pattern_bytes * size_t(pattern_count));
        for (const auto& [p, row, channel, c] : cells_) {
            // A channel must be below `channels`: with four, channel 4 would land on channel 0 of
            // the next row.
            uint8_t* at =
                out.data() + layout.patterns + pattern_bytes * size_t(p) +
                (size_t(row) * size_t(channels) + size_t(channel)) * import::mod::kCellBytes;
            // The sample number is split around the 12-bit period: period 428 (0x1AC), sample
            // 0x11, command 0xC and param 0x20 give 11 AC 1C 20.
            at[0] = uint8_t((c.sample & 0xF0) | (c.period >> 8));
            at[1] = uint8_t(c.period);
            at[2] = uint8_t((c.sample & 0x0F) << 4 | c.command);
            at[3] = c.param;
        }
        for (const Sample& sample : samples) {
            for (int8_t v : sample.data) {
                out.push_back(uint8_t(v));
            }
        }
        return out;
    }

    static void put_be16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
        out[at] = uint8_t(value >> 8);
        out[at + 1] = uint8_t(value);
    }

  private:
    struct Placed {
        int pattern, row, channel;
        import::mod::Cell c;
    };
    std::vector<Placed> cells_;
};

// The bytes climb by 3 and wrap as signed values, 126 at index 42 and -127 at 43, so neighbours
// always differ.
inline std::vector<int8_t> ramp(size_t length) {
    std::vector<int8_t> data(length);
    for (size_t i = 0; i < length; ++i) {
        data[i] = int8_t(uint8_t(i * 3));
    }
    return data;
}

}  // namespace test_mod
