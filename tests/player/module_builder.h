// Small DSM modules built in code for tests: a header, samples and patterns of a few events,
// laid out on paragraphs as the format wants.
//
//     ModuleBuilder b;
//     b.channels = 2;
//     uint8_t s = b.add_sample({.data = ramp(64)});
//     b.event(0, 0, 0, {.note = 25, .instrument = s, .effect = fx(0, 0x37)});  // pattern, row,
//     channel std::vector<uint8_t> bytes = b.build();
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// GCC 12 warns about members left to their defaults in designated initializers, which is how
// these fixtures are written.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace test_module {

struct Sample {
    std::vector<int8_t> data;
    uint16_t loop_start = 0;
    uint16_t loop_end = 0;
    uint16_t base_rate = 8363;
    uint8_t volume = 64;
    std::string name = "sample";
};

// An event's fields; what is left out is not written. The effect word holds the command in its
// low byte and the parameter in its high byte: `fx(0xA, 0x42)` is A42.
struct Event {
    uint8_t note = 0;
    uint8_t instrument = 0;
    std::optional<uint8_t> volume;
    std::optional<uint16_t> effect;
};

inline uint16_t fx(uint8_t command, uint8_t param) {
    return uint16_t(param << 8 | command);
}

inline std::vector<int8_t> ramp(size_t length) {
    std::vector<int8_t> data(length);
    for (size_t i = 0; i < length; ++i) {
        data[i] = int8_t(uint8_t(i));
    }
    return data;
}

class ModuleBuilder {
  public:
    uint8_t channels = 4;
    uint8_t speed = 6;
    uint8_t tempo = 125;
    uint8_t global_volume = 64;
    uint8_t amplification = 64;
    std::vector<uint8_t> orders{0};
    std::string title = "test module";

    // Sample numbers count from 1, pattern numbers from 0; the first event call of a new pattern
    // number creates it and the patterns before it.
    uint8_t add_sample(Sample sample) {
        samples_.push_back(std::move(sample));
        return uint8_t(samples_.size());
    }
    void event(uint8_t pattern, uint8_t row, uint8_t channel, Event e) {
        ensure_pattern(pattern);
        rows_[pattern][row].push_back({channel, e});
    }
    void ensure_pattern(uint8_t pattern) {
        while (rows_.size() <= pattern) {
            rows_.emplace_back(64);
        }
    }

    std::vector<uint8_t> build() const {
        std::vector<uint8_t> out(176, 0);
        const char signature[] = {'D', 'S', 'M', 0x10};
        std::copy(signature, signature + 4, out.begin());
        for (size_t i = 0; i < title.size() && i < 32; ++i) {
            out[4 + i] = uint8_t(title[i]);
        }
        const size_t pattern_count = std::max<size_t>(rows_.size(), 1);
        out[36] = 0x1A;
        out[37] = channels;
        out[38] = uint8_t(orders.size());
        out[39] = uint8_t(samples_.size());
        out[40] = uint8_t(pattern_count);
        out[41] = speed;
        out[42] = tempo;
        out[43] = global_volume;
        out[44] = amplification;
        for (size_t i = 0; i < 128; ++i) {
            out[48 + i] = i < orders.size() ? orders[i] : 0xFF;
        }
        const size_t tables = out.size();
        out.resize(tables + 2 * (samples_.size() + pattern_count));

        std::vector<size_t> headers;
        for (const Sample& s : samples_) {
            headers.push_back(align(out));
            out.resize(out.size() + 64);
            for (size_t i = 0; i < s.name.size() && i < 35; ++i) {
                out[headers.back() + i] = uint8_t(s.name[i]);
            }
        }
        for (size_t p = 0; p < pattern_count; ++p) {
            const size_t start = align(out);
            put_word(out, tables + 2 * (samples_.size() + p), uint16_t(start / 16));
            out.resize(start + 2);
            for (int r = 0; r < 64; ++r) {
                if (p < rows_.size()) {
                    for (const auto& [channel, e] : rows_[p][r]) {
                        put_event(out, channel, e);
                    }
                }
                out.push_back(0);
            }
            put_word(out, start, uint16_t(out.size() - start));
        }
        for (size_t i = 0; i < samples_.size(); ++i) {
            const Sample& s = samples_[i];
            const size_t data = align(out);
            out.insert(out.end(), s.data.begin(), s.data.end());
            const size_t h = headers[i];
            put_word(out, tables + 2 * i, uint16_t(h / 16));
            put_word(out, h + 36, uint16_t(data / 16));
            put_word(out, h + 38, uint16_t(s.data.size()));
            put_word(out, h + 40, s.loop_start);
            put_word(out, h + 42, s.loop_end);
            put_word(out, h + 44, s.base_rate);
            out[h + 46] = s.volume;
        }
        return out;
    }

    // Byte offset of a sample header or a pattern in the built module, for tests that break it.
    static size_t sample_header_at(const std::vector<uint8_t>& module, int sample) {
        return size_t(word(module, 176 + 2 * (sample - 1))) * 16;
    }
    static size_t pattern_at(const std::vector<uint8_t>& module, int pattern) {
        return size_t(word(module, 176 + 2 * (module[39] + pattern))) * 16;
    }
    static uint16_t word(const std::vector<uint8_t>& m, size_t at) {
        return uint16_t(m[at] | m[at + 1] << 8);
    }
    static void put_word(std::vector<uint8_t>& m, size_t at, uint16_t value) {
        m[at] = uint8_t(value);
        m[at + 1] = uint8_t(value >> 8);
    }

  private:
    static size_t align(std::vector<uint8_t>& out) {
        out.resize((out.size() + 15) / 16 * 16);
        return out.size();
    }
    static void put_event(std::vector<uint8_t>& out, uint8_t channel, const Event& e) {
        uint8_t flag = channel;
        if (e.note) {
            flag |= 0x80;
        }
        if (e.instrument) {
            flag |= 0x40;
        }
        if (e.volume) {
            flag |= 0x20;
        }
        if (e.effect) {
            flag |= 0x10;
        }
        out.push_back(flag);
        if (e.note) {
            out.push_back(e.note);
        }
        if (e.instrument) {
            out.push_back(e.instrument);
        }
        if (e.volume) {
            out.push_back(*e.volume);
        }
        if (e.effect) {
            out.push_back(uint8_t(*e.effect));
            out.push_back(uint8_t(*e.effect >> 8));
        }
    }

    std::vector<Sample> samples_;
    std::vector<std::vector<std::vector<std::pair<uint8_t, Event>>>> rows_;
};

// A short song for the live and playlist tests: one channel, one pattern of 64 rows at speed 1
// and tempo 255, a looping ramp from the first row on.
inline std::vector<uint8_t> short_song() {
    ModuleBuilder b;
    b.channels = 1;
    b.speed = 1;
    b.tempo = 255;
    const uint8_t s = b.add_sample({.data = ramp(64), .loop_start = 0, .loop_end = 64});
    b.event(0, 0, 0, {.note = 25, .instrument = s});
    return b.build();
}

}  // namespace test_module
