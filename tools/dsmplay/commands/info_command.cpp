// --info: what the header, order list and sample headers hold, and how long the song plays
// before it loops; for a MOD, the MOD's own fields and what the conversion changed.
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "playback/song_end.h"
#include "player/module_format.h"
#include "tools/dsmplay/commands/commands.h"

namespace dsmplay {
namespace {

struct SampleInfo {
    std::string name;
    unsigned length, loop_start, loop_end, base_rate, volume;
};

struct ModuleInfo {
    std::string title;
    unsigned channels = 0, speed = 0, tempo = 0, global_volume = 0, amplification = 0, patterns = 0;
    std::vector<unsigned> orders;
    std::vector<SampleInfo> samples;
    uint64_t duration_ms = 0;  // rounded to the nearest millisecond, for the text and the JSON
    playback::SongEnd end;
};

uint16_t word(std::span<const uint8_t> m, size_t at) {
    return uint16_t(m[at] | m[at + 1] << 8);
}

// A zero-padded text field, up to its first zero byte.
std::string text_field(std::span<const uint8_t> m, size_t at, size_t length) {
    std::string text;
    for (size_t i = 0; i < length && m[at + i] != 0; ++i) {
        text += char(m[at + i]);
    }
    return text;
}

// Whether the text is well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing above 10FFFFh.
bool valid_utf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto lead = uint8_t(text[i++]);
        if (lead < 0x80) {
            continue;
        }
        const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (more == 0 || lead > 0xF4 || text.size() - i < size_t(more)) {
            return false;
        }
        uint32_t code = lead & (0x3Fu >> more);
        for (int k = 0; k < more; ++k) {
            const auto next = uint8_t(text[i++]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = code << 6 | (next & 0x3Fu);
        }
        constexpr uint32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kShortest[more] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            return false;
        }
    }
    return true;
}

ModuleInfo read_info(std::span<const uint8_t> m) {
    ModuleInfo info;
    info.title = text_field(m, kDsmTitle, kDsmTitleLength);
    info.channels = m[kDsmChannelCount];
    info.speed = m[kDsmSpeed];
    info.tempo = m[kDsmTempo];
    info.global_volume = m[kDsmGlobalVolume];
    info.amplification = m[kDsmAmplification];
    info.patterns = m[kDsmPatternCount];
    for (unsigned i = 0; i < m[kDsmSongLength]; ++i) {
        info.orders.push_back(m[kDsmOrderList + i]);
    }
    for (unsigned i = 0; i < m[kDsmSampleCount]; ++i) {
        const size_t h = size_t(word(m, kDsmTables + 2 * i)) * 16;
        info.samples.push_back({text_field(m, h + kSampleName, kSampleNameLength),
                                word(m, h + kSampleLength), word(m, h + kSampleLoopStart),
                                word(m, h + kSampleLoopEnd), word(m, h + kSampleBaseRate),
                                m[h + kSampleVolume]});
    }
    return info;
}

}  // namespace

std::string json_string(const std::string& text, bool keep_utf8) {
    const bool utf8 = keep_utf8 && valid_utf8(text);
    std::ostringstream out;
    out << '"';
    for (const char ch : text) {
        const auto c = uint8_t(ch);
        if (c == '"' || c == '\\') {
            out << '\\' << ch;
        } else if (c < 0x20 || c == 0x7F || (c > 0x7F && !utf8)) {
            out << "\\u" << std::hex << std::setw(4) << std::setfill('0') << unsigned(c)
                << std::dec;
        } else {
            out << ch;
        }
    }
    out << '"';
    return out.str();
}

namespace {

// Text outside printable ASCII shows as '?'.
std::string printable(const std::string& text) {
    std::string shown = text;
    for (char& c : shown) {
        if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) {
            c = '?';
        }
    }
    return shown;
}

constexpr uint64_t kMillisecondsPerSecond = 1000;

// "S.mmm": whole seconds and milliseconds.
std::string seconds_text(uint64_t ms) {
    std::ostringstream out;
    out << ms / kMillisecondsPerSecond << '.' << std::setw(3) << std::setfill('0')
        << ms % kMillisecondsPerSecond;
    return out.str();
}

// "M:SS.mmm".
std::string minutes_and_seconds(uint64_t ms) {
    constexpr uint64_t kSecondsPerMinute = 60;
    const uint64_t seconds = ms / kMillisecondsPerSecond;
    std::ostringstream out;
    out << seconds / kSecondsPerMinute << ':' << std::setw(2) << std::setfill('0')
        << seconds % kSecondsPerMinute << '.' << std::setw(3) << ms % kMillisecondsPerSecond;
    return out.str();
}

// A sample's loop as "START-END", END the first byte after it, or "-" for none.
std::string loop_text(bool loops, uint64_t start, uint64_t end) {
    return loops ? std::to_string(start) + "-" + std::to_string(end) : "-";
}

// The song's length and the point it loops back to.
std::string duration_text(const ModuleInfo& info) {
    return minutes_and_seconds(info.duration_ms) + " (then from order " +
           std::to_string(info.end.loop_order) + ", row " + std::to_string(info.end.loop_row) + ")";
}

void print_text(const ModuleInfo& info, std::ostream& out) {
    out << "title          " << printable(info.title) << "\n"
        << "channels       " << info.channels << "\n"
        << "speed          " << info.speed << "\n"
        << "tempo          " << info.tempo << "\n"
        << "global volume  " << info.global_volume << "\n"
        << "amplification  " << info.amplification << "\n"
        << "orders         " << info.orders.size() << ":";
    for (const unsigned o : info.orders) {
        if (o & 0x80) {
            out << " --";
        } else {
            out << ' ' << o;
        }
    }
    out << "\n"
        << "patterns       " << info.patterns << "\n"
        << "duration       " << duration_text(info) << "\n"
        << "samples        " << info.samples.size() << "\n";
    out << "   #  name                                  length    loop          rate  volume\n";
    for (size_t i = 0; i < info.samples.size(); ++i) {
        const SampleInfo& s = info.samples[i];
        out << std::setw(4) << i + 1 << "  " << std::left << std::setw(36) << printable(s.name)
            << std::right << std::setw(8) << s.length << "    " << std::left << std::setw(12)
            << loop_text(s.loop_end != 0, s.loop_start, s.loop_end) << std::right << std::setw(6)
            << s.base_rate << std::setw(8) << s.volume << "\n";
    }
}

void print_json(const ModuleInfo& info, std::ostream& out) {
    out << "{\"title\": " << json_string(info.title) << ", \"channels\": " << info.channels
        << ", \"speed\": " << info.speed << ", \"tempo\": " << info.tempo
        << ", \"global_volume\": " << info.global_volume
        << ", \"amplification\": " << info.amplification << ", \"orders\": [";
    for (size_t i = 0; i < info.orders.size(); ++i) {
        out << (i ? ", " : "") << info.orders[i];
    }
    out << "], \"patterns\": " << info.patterns << ", \"samples\": [";
    for (size_t i = 0; i < info.samples.size(); ++i) {
        const SampleInfo& s = info.samples[i];
        out << (i ? ", " : "") << "{\"number\": " << i + 1 << ", \"name\": " << json_string(s.name)
            << ", \"length\": " << s.length << ", \"loop_start\": " << s.loop_start
            << ", \"loop_end\": " << s.loop_end << ", \"base_rate\": " << s.base_rate
            << ", \"volume\": " << s.volume << "}";
    }
    out << "], \"duration_seconds\": " << seconds_text(info.duration_ms)
        << ", \"loop_order\": " << unsigned(info.end.loop_order)
        << ", \"loop_row\": " << unsigned(info.end.loop_row) << "}\n";
}

// A MOD's loop of one word or less is no loop.
bool mod_loops(const import::ModSample& s) {
    return s.loop_length_bytes > 2;
}

void print_mod_text(const import::ModSong& mod, const ModuleInfo& info,
                    const std::string& conversion, std::ostream& out) {
    out << "title          " << printable(mod.title) << "\n"
        << "format         MOD, " << (mod.tagless ? "15 samples, no tag" : "tag " + mod.kind)
        << "\n"
        << "channels       " << mod.channels << "\n"
        << "orders         " << unsigned(mod.song_length) << ":";
    for (int i = 0; i < mod.song_length; ++i) {
        out << ' ' << unsigned(mod.orders[size_t(i)]);
    }
    out << "\n"
        << "patterns       " << mod.pattern_count << "\n"
        << "duration       " << duration_text(info) << "\n"
        << "samples        " << mod.samples.size() << "\n";
    out << "   #  name                      length    loop              finetune  volume\n";
    for (size_t i = 0; i < mod.samples.size(); ++i) {
        const import::ModSample& s = mod.samples[i];
        out << std::setw(4) << i + 1 << "  " << std::left << std::setw(24) << printable(s.name)
            << std::right << std::setw(8) << s.data.size() << "    " << std::left << std::setw(16)
            << loop_text(mod_loops(s), s.loop_start_bytes,
                         uint64_t(s.loop_start_bytes) + s.loop_length_bytes)
            << std::right << std::setw(10) << int(s.finetune) << std::setw(8) << unsigned(s.volume)
            << "\n";
    }
    out << "conversion: " << conversion << "\n";
}

void print_mod_json(const import::ModSong& mod, const ModuleInfo& info,
                    const std::string& conversion, std::ostream& out) {
    out << "{\"format\": \"MOD\", \"tag\": " << (mod.tagless ? "null" : json_string(mod.kind))
        << ", \"title\": " << json_string(mod.title) << ", \"channels\": " << mod.channels
        << ", \"orders\": [";
    for (int i = 0; i < mod.song_length; ++i) {
        out << (i ? ", " : "") << unsigned(mod.orders[size_t(i)]);
    }
    out << "], \"patterns\": " << mod.pattern_count << ", \"samples\": [";
    for (size_t i = 0; i < mod.samples.size(); ++i) {
        const import::ModSample& s = mod.samples[i];
        out << (i ? ", " : "") << "{\"number\": " << i + 1 << ", \"name\": " << json_string(s.name)
            << ", \"length\": " << s.data.size()
            << ", \"loop_start\": " << (mod_loops(s) ? s.loop_start_bytes : 0) << ", \"loop_end\": "
            << (mod_loops(s) ? uint64_t(s.loop_start_bytes) + s.loop_length_bytes : 0)
            << ", \"finetune\": " << int(s.finetune) << ", \"volume\": " << unsigned(s.volume)
            << "}";
    }
    out << "], \"duration_seconds\": " << seconds_text(info.duration_ms)
        << ", \"loop_order\": " << unsigned(info.end.loop_order)
        << ", \"loop_row\": " << unsigned(info.end.loop_row)
        << ", \"conversion\": " << json_string(conversion) << "}\n";
}

}  // namespace

void info_command(const Options& options, const import::ImportedSong& song, std::ostream& out) {
    ModuleInfo info = read_info(song.dsm);
    info.end = playback::find_song_end(1);
    const uint64_t rate_hz = mixing_rate_hz(options);
    info.duration_ms = (info.end.samples * kMillisecondsPerSecond + rate_hz / 2) / rate_hz;
    if (song.from_mod) {
        const uint8_t loop_pattern = uint8_t(info.orders.at(info.end.loop_order));
        const import::SongPlace loop =
            file_place(song, {info.end.loop_order, loop_pattern, info.end.loop_row});
        info.end.loop_order = loop.order;
        info.end.loop_row = loop.row;
        const std::string conversion = song.from_mod->report.summary();
        if (options.json) {
            print_mod_json(song.from_mod->mod, info, conversion, out);
        } else {
            print_mod_text(song.from_mod->mod, info, conversion, out);
        }
    } else if (options.json) {
        print_json(info, out);
    } else {
        print_text(info, out);
    }
}

}  // namespace dsmplay
