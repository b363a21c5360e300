// The checks of a module from outside, in the order a reader meets the fields: header, tables,
// order list, sample headers and data, patterns row by row.
#include "player/module_validation.h"

#include <algorithm>
#include <sstream>

#include "player/module_format.h"

namespace {

using Fault = std::optional<std::string>;

template <class... Parts>
std::string message(const Parts&... parts) {
    std::ostringstream text;
    (text << ... << parts);
    return text.str();
}

class ModuleReader {
  public:
    explicit ModuleReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t size() const { return bytes_.size(); }
    bool holds(size_t offset, size_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    uint8_t byte(size_t offset) const { return bytes_[offset]; }
    bool starts_with(std::span<const uint8_t> prefix) const {
        return std::equal(prefix.begin(), prefix.end(), bytes_.begin());
    }
    uint16_t word(size_t offset) const {
        return uint16_t(bytes_[offset] | bytes_[offset + 1] << 8);
    }

  private:
    std::span<const uint8_t> bytes_;
};

Fault check_count(const char* what, unsigned value, unsigned most) {
    if (value >= 1 && value <= most) {
        return std::nullopt;
    }
    return message(what, " ", value, ", must be 1 to ", most);
}

Fault check_header(const ModuleReader& m, uint16_t mixing_rate_hz) {
    if (!m.holds(0, kDsmTables)) {
        return message(m.size(), " bytes, too short for a DSM header of ", kDsmTables, " bytes");
    }
    if (!m.starts_with(kDsmSignature)) {
        return std::string("not a DSM module (its first bytes are not 44 53 4D 10)");
    }
    if (auto f = check_count("channel count", m.byte(kDsmChannelCount), 16)) {
        return f;
    }
    if (auto f = check_count("song length", m.byte(kDsmSongLength), 128)) {
        return f;
    }
    if (auto f = check_count("sample count", m.byte(kDsmSampleCount), 63)) {
        return f;
    }
    if (auto f = check_count("pattern count", m.byte(kDsmPatternCount), 128)) {
        return f;
    }
    if (auto f = check_count("global volume", m.byte(kDsmGlobalVolume), 64)) {
        return f;
    }
    const unsigned tempo = m.byte(kDsmTempo);
    if (tempo == 0) {
        return std::string("tempo 0, must be 1 to 255");
    }
    const uint32_t samples_per_tick = dsm_samples_per_tick(mixing_rate_hz, uint8_t(tempo));
    if (samples_per_tick == 0 || samples_per_tick > 0xFFFF) {
        return message("tempo ", tempo, " gives ", samples_per_tick, " samples per tick at ",
                       mixing_rate_hz, " Hz, must be 1 to 65535");
    }
    return std::nullopt;
}

Fault check_order_list(const ModuleReader& m) {
    const unsigned song_length = m.byte(kDsmSongLength);
    const unsigned pattern_count = m.byte(kDsmPatternCount);
    bool playable = false;
    for (unsigned i = 0; i < song_length; ++i) {
        const unsigned entry = m.byte(kDsmOrderList + i);
        if (entry & 0x80) {
            continue;
        }
        if (entry >= pattern_count) {
            return message("order entry ", i, " names pattern ", entry, ", but the module has ",
                           pattern_count, " patterns");
        }
        playable = true;
    }
    if (!playable) {
        return message("no playable order entry among the first ", song_length);
    }
    return std::nullopt;
}

Fault check_sample(const ModuleReader& m, unsigned number, size_t header) {
    if (!m.holds(header, kSampleHeaderRead)) {
        return message("sample ", number, ": header at byte ", header,
                       " lies beyond the end of the file");
    }
    const size_t data = size_t(m.word(header + kSampleDataOffset)) * 16;
    const unsigned length = m.word(header + kSampleLength);
    const unsigned loop_end = m.word(header + kSampleLoopEnd);
    const unsigned volume = m.byte(header + kSampleVolume);
    if (!m.holds(data, length)) {
        return message("sample ", number, ": ", length, " bytes of data at byte ", data,
                       " run past the end of the file");
    }
    if (loop_end > length) {
        return message("sample ", number, ": loop end ", loop_end, " beyond its length ", length);
    }
    if (volume > 64) {
        return message("sample ", number, ": volume ", volume, ", must be 0 to 64");
    }
    return std::nullopt;
}

Fault check_pattern(const ModuleReader& m, unsigned number, size_t start, unsigned channels,
                    unsigned samples) {
    size_t at = start + kPatternRows;
    if (!m.holds(start, kPatternRows)) {
        return message("pattern ", number, ": starts at byte ", start,
                       ", beyond the end of the file");
    }
    for (int row = 0; row < kRowsPerPattern; ++row) {
        for (;;) {
            if (!m.holds(at, 1)) {
                return message("pattern ", number, ", row ", row,
                               ": runs past the end of the file");
            }
            const uint8_t flag = m.byte(at++);
            if (flag == 0) {
                break;
            }
            const unsigned channel = flag & kEventChannel;
            if (channel >= channels) {
                return message("pattern ", number, ", row ", row, ": event for channel ", channel,
                               ", but the module has ", channels, " channels");
            }
            const size_t fields = dsm_event_field_bytes(flag);
            if (!m.holds(at, fields)) {
                return message("pattern ", number, ", row ", row,
                               ": runs past the end of the file");
            }
            if (flag & kEventInstrument) {
                const unsigned instrument = m.byte(at + ((flag & kEventNote) ? 1 : 0));
                if (instrument > samples) {
                    return message("pattern ", number, ", row ", row, ": instrument ", instrument,
                                   ", but the module has ", samples, " samples");
                }
            }
            at += fields;
        }
        // The sequencer walks a pattern with a 16-bit offset.
        if (at - start > 0xFFFF) {
            return message("pattern ", number, ": longer than 65535 bytes");
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> validate_module(std::span<const uint8_t> module,
                                           uint16_t mixing_rate_hz) {
    const ModuleReader m(module);
    if (auto f = check_header(m, mixing_rate_hz)) {
        return f;
    }
    const unsigned samples = m.byte(kDsmSampleCount);
    const unsigned patterns = m.byte(kDsmPatternCount);
    const size_t tables_end = kDsmTables + 2 * (samples + patterns);
    if (!m.holds(0, tables_end)) {
        return message(m.size(), " bytes, too short for its sample and pattern tables (",
                       tables_end, " bytes)");
    }
    if (auto f = check_order_list(m)) {
        return f;
    }
    for (unsigned i = 0; i < samples; ++i) {
        if (auto f = check_sample(m, i + 1, size_t(m.word(kDsmTables + 2 * i)) * 16)) {
            return f;
        }
    }
    const unsigned channels = m.byte(kDsmChannelCount);
    for (unsigned p = 0; p < patterns; ++p) {
        const size_t start = size_t(m.word(kDsmTables + 2 * (samples + p))) * 16;
        if (auto f = check_pattern(m, p, start, channels, samples)) {
            return f;
        }
    }
    return std::nullopt;
}
