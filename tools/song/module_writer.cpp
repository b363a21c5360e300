#include "tools/song/module_writer.h"

#include <algorithm>
#include <string>

#include "tools/song/pattern_packer.h"
#include "tools/song/song_error.h"

namespace {

constexpr size_t kParagraph = 16;
constexpr size_t kOrderOffset = 48;
constexpr size_t kTablesOffset = 176;
constexpr size_t kSampleHeaderBytes = 64;
constexpr uint16_t kUnusedRateHz = 8363;

size_t to_paragraph(size_t offset) {
    return (offset + kParagraph - 1) / kParagraph * kParagraph;
}

void put_word(std::vector<uint8_t>& out, size_t at, size_t value) {
    out[at] = uint8_t(value & 0xFF);
    out[at + 1] = uint8_t((value >> 8) & 0xFF);
}

void put_text(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t room) {
    std::copy_n(text.begin(), std::min(text.size(), room), out.begin() + ptrdiff_t(at));
}

}  // namespace

std::vector<uint8_t> write_module(const Song& song,
                                  const std::array<SampleData, kSampleSlots>& samples) {
    std::vector<std::vector<uint8_t>> patterns;
    for (const Pattern& pattern : song.patterns) {
        patterns.push_back(pack_pattern(pattern));
    }

    const size_t pattern_table = kTablesOffset + 2 * size_t(kSampleSlots);
    const size_t headers = to_paragraph(pattern_table + 2 * patterns.size());
    size_t end = headers + kSampleSlots * kSampleHeaderBytes;
    std::vector<size_t> pattern_at;
    for (const std::vector<uint8_t>& packed : patterns) {
        pattern_at.push_back(end);
        end = to_paragraph(end + packed.size());
    }
    std::array<size_t, kSampleSlots> data_at{};
    for (size_t s = 0; s < kSampleSlots; ++s) {
        if (samples[s].bytes.empty()) {
            continue;
        }
        end = to_paragraph(end);
        data_at[s] = end;
        end += samples[s].bytes.size();
    }
    if (end > kMaxModuleBytes) {
        throw SongError(0, "the module would be " + std::to_string(end) + " bytes, more than " +
                               std::to_string(kMaxModuleBytes));
    }

    std::vector<uint8_t> out(end, 0);
    const uint8_t head[] = {'D', 'S', 'M', 0x10};
    std::copy(std::begin(head), std::end(head), out.begin());
    put_text(out, 4, song.title, kTitleBytes);
    const uint8_t fields[] = {0x1A,
                              song.channels,
                              uint8_t(song.order.size()),
                              uint8_t(kSampleSlots),
                              uint8_t(patterns.size()),
                              song.speed,
                              song.tempo,
                              song.global_volume,
                              song.amplification,
                              0x00,
                              0x20,
                              0x00};
    std::copy(std::begin(fields), std::end(fields), out.begin() + 36);
    std::fill_n(out.begin() + kOrderOffset, kMaxOrders, uint8_t(0xFF));
    std::copy(song.order.begin(), song.order.end(), out.begin() + kOrderOffset);

    for (size_t s = 0; s < kSampleSlots; ++s) {
        const size_t header = headers + s * kSampleHeaderBytes;
        put_word(out, kTablesOffset + 2 * s, header / kParagraph);
        const Instrument& instrument = song.instruments[s];
        const SampleData& data = samples[s];
        put_text(out, header, instrument.name, kSampleNameBytes);
        put_word(out, header + 36, data_at[s] / kParagraph);
        put_word(out, header + 38, data.bytes.size());
        put_word(out, header + 40, data.loop_start);
        put_word(out, header + 42, data.loop_end);
        put_word(out, header + 44, data.bytes.empty() ? kUnusedRateHz : instrument.rate_hz);
        out[header + 46] = data.bytes.empty() ? 0 : instrument.volume;
        std::transform(data.bytes.begin(), data.bytes.end(), out.begin() + ptrdiff_t(data_at[s]),
                       [](int8_t v) { return uint8_t(v); });
    }
    for (size_t p = 0; p < patterns.size(); ++p) {
        put_word(out, pattern_table + 2 * p, pattern_at[p] / kParagraph);
        std::copy(patterns[p].begin(), patterns[p].end(), out.begin() + ptrdiff_t(pattern_at[p]));
    }
    return out;
}
