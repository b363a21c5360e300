// The checks of a module, in the order a reader meets the fields: header, tables, order list,
// sample headers and data, patterns row by row. Each limit is marked for the player or for a
// well-formed file; the player's checks build no messages.
#include "player/module_validation.h"

#include <algorithm>
#include <sstream>

#include "player/module_format.h"

namespace {

enum class Limits { kPlayable, kWellFormed };

class ModuleCheck {
  public:
    ModuleCheck(std::span<const uint8_t> bytes, uint16_t mixing_rate_hz, Limits limits,
                std::string* fault)
        : bytes_(bytes),
          rate_hz_(mixing_rate_hz),
          well_formed_(limits == Limits::kWellFormed),
          fault_(fault) {}

    bool run() {
        if (!header() || !tables() || !order_list()) {
            return false;
        }
        for (unsigned i = 0; i < samples(); ++i) {
            if (!sample(i + 1, size_t(word(kDsmTables + 2 * i)) * 16)) {
                return false;
            }
        }
        for (unsigned p = 0; p < patterns(); ++p) {
            if (!pattern(p, size_t(word(kDsmTables + 2 * (samples() + p))) * 16)) {
                return false;
            }
        }
        return true;
    }

  private:
    // Records the fault (when a message is wanted) and gives false.
    template <class... Parts>
    bool fail(const Parts&... parts) {
        if (fault_ != nullptr) {
            std::ostringstream text;
            (text << ... << parts);
            *fault_ = text.str();
        }
        return false;
    }

    bool holds(size_t offset, size_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    uint8_t byte(size_t offset) const { return bytes_[offset]; }
    uint16_t word(size_t offset) const {
        return uint16_t(bytes_[offset] | bytes_[offset + 1] << 8);
    }
    unsigned samples() const { return byte(kDsmSampleCount); }
    unsigned patterns() const { return byte(kDsmPatternCount); }

    // The player keeps a count within its tables; a well-formed file has at least one.
    bool count(const char* what, unsigned value, unsigned least, unsigned most) {
        if (value >= least && value <= most) {
            return true;
        }
        return fail(what, " ", value, ", must be ", least, " to ", most);
    }
    unsigned least_count() const { return well_formed_ ? 1 : 0; }

    bool header() {
        if (!holds(0, kDsmTables)) {
            return fail(bytes_.size(), " bytes, too short for a DSM header of ", kDsmTables,
                        " bytes");
        }
        if (!std::equal(kDsmSignature.begin(), kDsmSignature.end(), bytes_.begin())) {
            return fail("not a DSM module (its first bytes are not 44 53 4D 10)");
        }
        if (!count("channel count", byte(kDsmChannelCount), 1, 16) ||
            !count("song length", byte(kDsmSongLength), 1, kDsmOrderListLength) ||
            !count("sample count", samples(), least_count(), kDsmMostSamples) ||
            !count("pattern count", patterns(), least_count(), kDsmMostPatterns)) {
            return false;
        }
        if (well_formed_ && !count("global volume", byte(kDsmGlobalVolume), 1, 64)) {
            return false;
        }
        // Below this rate the ticks of a fast tempo, which any song may set, hold no samples.
        if (rate_hz_ < kDsmLowestMixingRateHz) {
            return fail("mixing rate ", rate_hz_, " Hz, must be at least ", kDsmLowestMixingRateHz,
                        " Hz");
        }
        const unsigned tempo = byte(kDsmTempo);
        if (tempo == 0) {
            return fail("tempo 0, must be 1 to 255");
        }
        const uint32_t samples_per_tick = dsm_samples_per_tick(rate_hz_, uint8_t(tempo));
        if (samples_per_tick == 0 || samples_per_tick > 0xFFFF) {
            return fail("tempo ", tempo, " gives ", samples_per_tick, " samples per tick at ",
                        rate_hz_, " Hz, must be 1 to 65535");
        }
        return true;
    }

    bool tables() {
        const size_t tables_end = kDsmTables + 2 * (samples() + patterns());
        if (!holds(0, tables_end)) {
            return fail(bytes_.size(), " bytes, too short for its sample and pattern tables (",
                        tables_end, " bytes)");
        }
        return true;
    }

    // Only the entries below the song length are ever played; one of them must be, or the
    // sequencer would look for it for ever.
    bool order_list() {
        const unsigned song_length = byte(kDsmSongLength);
        bool playable = false;
        for (unsigned i = 0; i < song_length; ++i) {
            const unsigned entry = byte(kDsmOrderList + i);
            if (entry & 0x80) {
                continue;
            }
            if (entry >= patterns()) {
                return fail("order entry ", i, " names pattern ", entry, ", but the module has ",
                            patterns(), " patterns");
            }
            playable = true;
        }
        if (!playable) {
            return fail("no playable order entry among the first ", song_length);
        }
        return true;
    }

    // The mixer reads a sample up to its loop end when it loops, else up to its length.
    bool sample(unsigned number, size_t header) {
        if (!holds(header, kSampleHeaderRead)) {
            return fail("sample ", number, ": header at byte ", header,
                        " lies beyond the end of the file");
        }
        const size_t data = size_t(word(header + kSampleDataOffset)) * 16;
        const unsigned length = word(header + kSampleLength);
        const unsigned loop_end = word(header + kSampleLoopEnd);
        const unsigned volume = byte(header + kSampleVolume);
        if (well_formed_ && !holds(data, length)) {
            return fail("sample ", number, ": ", length, " bytes of data at byte ", data,
                        " run past the end of the file");
        }
        if (well_formed_ && loop_end > length) {
            return fail("sample ", number, ": loop end ", loop_end, " beyond its length ", length);
        }
        if (!holds(data, loop_end != 0 ? loop_end : length)) {
            return fail("sample ", number, ": played up to byte ",
                        loop_end != 0 ? loop_end : length, " of its data at byte ", data,
                        ", past the end of the file");
        }
        if (well_formed_ && volume > 64) {
            return fail("sample ", number, ": volume ", volume, ", must be 0 to 64");
        }
        return true;
    }

    bool pattern(unsigned number, size_t start) {
        size_t at = start + kPatternRows;
        if (!holds(start, kPatternRows)) {
            return fail("pattern ", number, ": starts at byte ", start,
                        ", beyond the end of the file");
        }
        for (int row = 0; row < kRowsPerPattern; ++row) {
            for (;;) {
                if (!holds(at, 1)) {
                    return fail("pattern ", number, ", row ", row,
                                ": runs past the end of the file");
                }
                const uint8_t flag = byte(at++);
                if (flag == 0) {
                    break;
                }
                const size_t fields = dsm_event_field_bytes(flag);
                if (!holds(at, fields)) {
                    return fail("pattern ", number, ", row ", row,
                                ": runs past the end of the file");
                }
                if (well_formed_ && !event(number, row, flag, at)) {
                    return false;
                }
                at += fields;
            }
            // The sequencer walks a pattern with a 16-bit offset. The player does without this
            // one: past 65,535 bytes its offset wraps to the pattern's start, whose 64 KiB the
            // walk has found inside the module.
            if (well_formed_ && at - start > 0xFFFF) {
                return fail("pattern ", number, ": longer than 65535 bytes");
            }
        }
        return true;
    }

    // An event's channel and instrument; the player ignores what lies outside the module.
    bool event(unsigned number, int row, uint8_t flag, size_t fields_at) {
        const unsigned channel = flag & kEventChannel;
        const unsigned channels = byte(kDsmChannelCount);
        if (channel >= channels) {
            return fail("pattern ", number, ", row ", row, ": event for channel ", channel,
                        ", but the module has ", channels, " channels");
        }
        const size_t instrument_at = fields_at + ((flag & kEventNote) ? 1 : 0);
        if ((flag & kEventInstrument) && byte(instrument_at) > samples()) {
            return fail("pattern ", number, ", row ", row, ": instrument ",
                        unsigned(byte(instrument_at)), ", but the module has ", samples(),
                        " samples");
        }
        return true;
    }

    std::span<const uint8_t> bytes_;
    uint16_t rate_hz_;
    bool well_formed_;
    std::string* fault_;
};

}  // namespace

std::optional<std::string> validate_module(std::span<const uint8_t> module,
                                           uint16_t mixing_rate_hz) {
    std::string fault;
    if (ModuleCheck(module, mixing_rate_hz, Limits::kWellFormed, &fault).run()) {
        return std::nullopt;
    }
    return fault;
}

bool module_playable(std::span<const uint8_t> module, uint16_t mixing_rate_hz) {
    return ModuleCheck(module, mixing_rate_hz, Limits::kPlayable, nullptr).run();
}
