// Writing a DSM module: the header and tables first, then the sample headers, the patterns and
// the sample data, each starting on a paragraph.
#include <algorithm>

#include "import/dsm_song.h"
#include "player/module_format.h"

namespace import {

namespace {

// Stores the low byte first and overwrites in place: both bytes must already exist, so callers
// resize the buffer before they patch a word into it.
void put_word(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    out[at] = uint8_t(value);
    out[at + 1] = uint8_t(value >> 8);
}

// Text longer than `room` is cut without a terminator; shorter text leaves the rest of the field
// as it was, which is zeros in this writer.
void put_text(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t room) {
    for (size_t i = 0; i < text.size() && i < room; ++i) {
        out[at + i] = uint8_t(text[i]);
    }
}

void pad_to_paragraph(std::vector<uint8_t>& out) {
    // Rounds up to a multiple of 16 with zero bytes: 33 becomes 48, while 32 stays 32.
    out.resize((out.size() + 15) / 16 * 16);
}

// Pads to the next paragraph and gives its paragraph offset, if a 16-bit word can hold it.
std::optional<uint16_t> next_paragraph(std::vector<uint8_t>& out) {
    pad_to_paragraph(out);
    // The last start that fits is paragraph 0xFFFF, byte 1,048,560. Only the start is tested, so a
    // part may run on past that byte.
    if (out.size() / 16 > 0xFFFF) {
        return std::nullopt;
    }
    return uint16_t(out.size() / 16);
}

// The flag byte goes first because its bits tell which fields follow, in the fixed order note,
// instrument, volume, command and parameter. Each test below must match its twin above, or the
// rest of the row would be read out of step.
void put_event(std::vector<uint8_t>& out, int channel, const DsmEvent& e) {
    uint8_t flag = uint8_t(channel);
    if (e.note != 0) {
        flag |= kEventNote;
    }
    if (e.instrument != 0) {
        flag |= kEventInstrument;
    }
    if (e.volume < 0x80) {
        flag |= kEventVolume;
    }
    if (e.has_effect) {
        flag |= kEventEffect;
    }
    out.push_back(flag);
    if (e.note != 0) {
        out.push_back(e.note);
    }
    if (e.instrument != 0) {
        out.push_back(e.instrument);
    }
    if (e.volume < 0x80) {
        out.push_back(e.volume);
    }
    if (e.has_effect) {
        out.push_back(e.command);
        out.push_back(e.param);
    }
}

}  // namespace

// Builds the module front to back. The table words are reserved as zeros and patched once the part
// they point to has its place.
std::optional<std::vector<uint8_t>> write_dsm(const DsmSong& song) {
    std::vector<uint8_t> out(kDsmTables, 0);
    std::copy(kDsmSignature.begin(), kDsmSignature.end(), out.begin());
    put_text(out, kDsmTitle, song.title, kDsmTitleLength);
    out[36] = 0x1A;
    out[kDsmChannelCount] = song.channels;
    out[kDsmSongLength] = uint8_t(song.orders.size());
    out[kDsmSampleCount] = uint8_t(song.samples.size());
    out[kDsmPatternCount] = uint8_t(song.patterns.size());
    out[kDsmSpeed] = song.speed;
    out[kDsmTempo] = song.tempo;
    out[kDsmGlobalVolume] = song.global_volume;
    out[kDsmAmplification] = song.amplification;
    std::copy(song.layout.header_fill.begin(), song.layout.header_fill.end(),
              out.begin() + kDsmAmplification + 1);
    for (size_t i = 0; i < kDsmOrderListLength; ++i) {
        out[kDsmOrderList + i] = i < song.orders.size() ? song.orders[i] : 0xFF;
    }
    const size_t sample_table = kDsmTables;
    const size_t pattern_table = sample_table + 2 * song.samples.size();
    out.resize(pattern_table + 2 * song.patterns.size());

    // Byte positions of the sample headers, kept because the sample data comes after the patterns
    // and its offsets are patched in last.
    std::vector<size_t> headers;
    for (size_t i = 0; i < song.samples.size(); ++i) {
        const auto paragraph = next_paragraph(out);
        if (!paragraph) {
            return std::nullopt;
        }
        put_word(out, sample_table + 2 * i, *paragraph);
        headers.push_back(out.size());
        // The new bytes are zero, so header fields that nothing below writes stay 0.
        out.resize(out.size() + song.layout.sample_header_bytes);
        put_text(out, headers.back() + kSampleName, song.samples[i].name, kSampleNameLength);
    }
    for (size_t p = 0; p < song.patterns.size(); ++p) {
        const auto paragraph = next_paragraph(out);
        if (!paragraph) {
            return std::nullopt;
        }
        put_word(out, pattern_table + 2 * p, *paragraph);
        const size_t start = out.size();
        // Room for the length word, which can be filled in only after the rows are packed.
        out.resize(start + kPatternRows);
        const DsmPattern& pattern = song.patterns[p];
        for (int row = 0; row < kRowsPerPattern; ++row) {
            for (int c = 0; c < pattern.channels; ++c) {
                // An empty event must be skipped: on channel 0 its flag byte would be 0, the same
                // byte that ends a row.
                if (!pattern.at(row, c).empty()) {
                    put_event(out, c, pattern.at(row, c));
                }
            }
            out.push_back(0);
        }
        // The length counts from the pattern's start, so it includes its own word.
        put_word(out, start, uint16_t(out.size() - start));
    }
    bool ends_in_data = false;
    for (size_t i = 0; i < song.samples.size(); ++i) {
        const DsmSample& s = song.samples[i];
        const size_t h = headers[i];
        // An empty sample either keeps the offset 0 its header began with, or gets the next
        // paragraph and adds no bytes there.
        if (!(s.data.empty() && song.layout.unused_data_at_zero)) {
            const auto paragraph = next_paragraph(out);
            if (!paragraph) {
                return std::nullopt;
            }
            put_word(out, h + kSampleDataOffset, *paragraph);
            // As bytes, so that the copy is one block move.
            const auto* bytes = reinterpret_cast<const uint8_t*>(s.data.data());
            out.insert(out.end(), bytes, bytes + s.data.size());
            // Set again by each sample that gets a paragraph, so the last of them decides. A
            // sample skipped above adds nothing to the file and leaves the answer alone.
            ends_in_data = !s.data.empty();
        }
        put_word(out, h + kSampleLength, uint16_t(s.data.size()));
        put_word(out, h + kSampleLoopStart, s.loop_start);
        put_word(out, h + kSampleLoopEnd, s.loop_end);
        put_word(out, h + kSampleBaseRate, s.base_rate);
        out[h + kSampleVolume] = s.volume;
    }
    if (!ends_in_data) {
        // A module that does not end in sample data ends on a paragraph.
        pad_to_paragraph(out);
    }
    return out;
}

}  // namespace import
