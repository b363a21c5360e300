// --info: what the header, order list and sample headers hold, how long the song plays before
// it loops, and the tags a render carries; for a MOD, the MOD's own fields and what the
// conversion changed.
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "playback/song_end.h"
#include "playback/song_text.h"
#include "player/module_format.h"
#include "tools/dsmplay/commands/commands.h"

namespace dsmplay {
namespace {

using playback::printable;
using playback::text_field;

// One row of the sample table, widened to unsigned so that a byte such as the volume prints as a
// number and not as a character. read_info fills it by position, so the order of these fields
// matters.
struct SampleInfo {
    std::string name;
    unsigned length, loop_start, loop_end, base_rate, volume;
};

// Filled in two steps: read_info copies what the module's bytes hold, and info_command then sets
// duration_ms and end, which stay at their defaults until it does.
struct ModuleInfo {
    std::string title;
    unsigned channels = 0, speed = 0, tempo = 0, global_volume = 0, amplification = 0, patterns = 0;
    std::vector<unsigned> orders;
    std::vector<SampleInfo> samples;
    uint64_t duration_ms = 0;  // rounded to the nearest millisecond, for the text and the JSON
    // Holds a place in the DSM at first; for a MOD, info_command replaces the loop's order and row
    // with the MOD's own before printing.
    playback::SongEnd end;
};

// Low byte first: the bytes 34 12 (hex) give 0x1234. Nothing checks the range, so both `at` and
// `at + 1` must lie within `m`.
uint16_t word(std::span<const uint8_t> m, size_t at) {
    return uint16_t(m[at] | m[at + 1] << 8);
}

// Follows the counts and table entries of the module without checking them against the size of
// `m`, so it must be given a whole module whose sample headers all lie inside it.
ModuleInfo read_info(std::span<const uint8_t> m) {
    ModuleInfo info;
    info.title = text_field(m, kDsmTitle, kDsmTitleLength);
    info.channels = m[kDsmChannelCount];
    info.speed = m[kDsmSpeed];
    info.tempo = m[kDsmTempo];
    info.global_volume = m[kDsmGlobalVolume];
    info.amplification = m[kDsmAmplification];
    info.patterns = m[kDsmPatternCount];
    // Entries with the top bit set are kept too, so that an index into `orders` is the module's
    // own order number; info_command looks up the loop's pattern by it.
    for (unsigned i = 0; i < m[kDsmSongLength]; ++i) {
        info.orders.push_back(m[kDsmOrderList + i]);
    }
    for (unsigned i = 0; i < m[kDsmSampleCount]; ++i) {
        // The table holds a 16-bit entry per sample that counts in units of 16 bytes: an entry of
        // 0x0123 puts the sample's header at byte 0x1230.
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
    // Judged on the whole text: a single malformed sequence makes every byte above 0x7F be
    // escaped, since the output must not mix the two readings.
    const bool utf8 = keep_utf8 && playback::valid_utf8(text);
    std::ostringstream out;
    out << '"';
    for (const char ch : text) {
        // Where char is signed, a byte above 0x7F would be negative and pass for a control
        // character below 0x20.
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

constexpr uint64_t kMillisecondsPerSecond = 1000;

// "S.mmm": whole seconds and milliseconds.
std::string seconds_text(uint64_t ms) {
    std::ostringstream out;
    // The fill keeps the fraction at three digits: 61005 ms gives 61.005. The result is also a
    // valid JSON number, and the JSON printers write it without quotes.
    out << ms / kMillisecondsPerSecond << '.' << std::setw(3) << std::setfill('0')
        << ms % kMillisecondsPerSecond;
    return out.str();
}

// "M:SS.mmm".
std::string minutes_and_seconds(uint64_t ms) {
    constexpr uint64_t kSecondsPerMinute = 60;
    const uint64_t seconds = ms / kMillisecondsPerSecond;
    std::ostringstream out;
    // The fill character stays set while each width serves one value, so the milliseconds are
    // padded with zeros as well: 61005 ms gives 1:01.005. Minutes are not carried into hours; one
    // hour reads 60:00.000.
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

// The tags a render will carry, after the rest; the comment's lines one under the other.
void print_tags_text(const host::SoundTags& tags, std::ostream& out) {
    out << "tags\n"
        << "  title        " << tags.title << "\n"
        << "  software     " << tags.software << "\n";
    // After the first line the label turns into as many spaces, which lines up the rest of the
    // comment beneath it. An empty line gets no label, so it leaves no trailing spaces.
    std::string label = "  comment      ";
    std::istringstream lines(tags.comment);
    for (std::string line; std::getline(lines, line); label.assign(label.size(), ' ')) {
        out << (line.empty() ? "" : label) << line << "\n";
    }
    // An empty comment yields no line in the loop above, so its label is written here.
    if (tags.comment.empty()) {
        out << "  comment\n";
    }
}

std::string tags_json(const host::SoundTags& tags) {
    return "{\"title\": " + json_string(tags.title, true) +
           ", \"software\": " + json_string(tags.software, true) +
           ", \"comment\": " + json_string(tags.comment, true) + "}";
}

void print_text(const ModuleInfo& info, const host::SoundTags& tags, std::ostream& out) {
    out << "title          " << printable(info.title) << "\n"
        << "channels       " << info.channels << "\n"
        << "speed          " << info.speed << "\n"
        << "tempo          " << info.tempo << "\n"
        << "global volume  " << info.global_volume << "\n"
        << "amplification  " << info.amplification << "\n"
        << "orders         " << info.orders.size() << ":";
    for (const unsigned o : info.orders) {
        // An entry with the top bit set shows as "--" but still counts in the number of orders;
        // print_json writes its plain value instead.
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
        // The widths match the heading above and must change with it. A width holds for one value,
        // while left and right last until changed, hence the switches between text and numbers.
        // Samples are numbered from 1.
        out << std::setw(4) << i + 1 << "  " << std::left << std::setw(36) << printable(s.name)
            << std::right << std::setw(8) << s.length << "    " << std::left << std::setw(12)
            << loop_text(s.loop_end != 0, s.loop_start, s.loop_end) << std::right << std::setw(6)
            << s.base_rate << std::setw(8) << s.volume << "\n";
    }
    print_tags_text(tags, out);
}

// Unlike the text, this gives the stored values as they are: order entries with the top bit set,
// and loop fields even when loop_end is 0.
void print_json(const ModuleInfo& info, const host::SoundTags& tags, std::ostream& out) {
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
        << ", \"loop_row\": " << unsigned(info.end.loop_row) << ", \"tags\": " << tags_json(tags)
        << "}\n";
}

// A MOD's loop of one word or less is no loop.
bool mod_loops(const import::ModSample& s) {
    return s.loop_length_bytes > 2;
}

// Only the duration and the loop's place come from `info`; the rest is the MOD's own, so orders
// and samples may differ from those of the converted module. info_command has already turned the
// loop's place into the MOD's.
void print_mod_text(const import::ModSong& mod, const ModuleInfo& info,
                    const std::string& conversion, const host::SoundTags& tags, std::ostream& out) {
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
        // The length is the bytes of data held. A MOD stores a loop as start and length, so the
        // end is their sum: start 100 and length 50 read 100-150.
        out << std::setw(4) << i + 1 << "  " << std::left << std::setw(24) << printable(s.name)
            << std::right << std::setw(8) << s.data.size() << "    " << std::left << std::setw(16)
            << loop_text(mod_loops(s), s.loop_start_bytes,
                         uint64_t(s.loop_start_bytes) + s.loop_length_bytes)
            << std::right << std::setw(10) << int(s.finetune) << std::setw(8) << unsigned(s.volume)
            << "\n";
    }
    out << "conversion: " << conversion << "\n";
    print_tags_text(tags, out);
}

void print_mod_json(const import::ModSong& mod, const ModuleInfo& info,
                    const std::string& conversion, const host::SoundTags& tags, std::ostream& out) {
    // A MOD without a tag gets a bare null, not the string "null".
    out << "{\"format\": \"MOD\", \"tag\": " << (mod.tagless ? "null" : json_string(mod.kind))
        << ", \"title\": " << json_string(mod.title) << ", \"channels\": " << mod.channels
        << ", \"orders\": [";
    for (int i = 0; i < mod.song_length; ++i) {
        out << (i ? ", " : "") << unsigned(mod.orders[size_t(i)]);
    }
    out << "], \"patterns\": " << mod.pattern_count << ", \"samples\": [";
    for (size_t i = 0; i < mod.samples.size(); ++i) {
        const import::ModSample& s = mod.samples[i];
        // A sample that does not loop has both ends written as 0, whatever the MOD stores: start
        // 100 with length 2 gives 0 and 0.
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
        << ", \"conversion\": " << json_string(conversion) << ", \"tags\": " << tags_json(tags)
        << "}\n";
}

}  // namespace

// Gathers everything first and prints last, in one of four forms: MOD or DSM, JSON or text. The
// duration is measured on the converted module even for a MOD.
void info_command(const Options& options, const import::ImportedSong& song, std::ostream& out) {
    ModuleInfo info = read_info(song.dsm);
    info.end = playback::find_song_end(1);
    const uint64_t rate_hz = mixing_rate_hz(options);
    // Multiplies before dividing to keep the fraction, and adds half the divisor to round to
    // nearest: at 22050 Hz, 33 samples (1.497 ms) give 1 and 34 samples (1.542 ms) give 2.
    info.duration_ms = (info.end.samples * kMillisecondsPerSecond + rate_hz / 2) / rate_hz;
    const host::SoundTags tags = file_tags(options, song);
    if (song.from_mod) {
        // Must be read before loop_order is overwritten below: `orders` is the DSM's list, and
        // afterwards loop_order counts in the MOD's. at() throws if the order lies outside the
        // list.
        const uint8_t loop_pattern = uint8_t(info.orders.at(info.end.loop_order));
        const import::SongPlace loop =
            file_place(song, {info.end.loop_order, loop_pattern, info.end.loop_row});
        info.end.loop_order = loop.order;
        info.end.loop_row = loop.row;
        const std::string conversion = song.from_mod->report.summary();
        if (options.json) {
            print_mod_json(song.from_mod->mod, info, conversion, tags, out);
        } else {
            print_mod_text(song.from_mod->mod, info, conversion, tags, out);
        }
    } else if (options.json) {
        print_json(info, tags, out);
    } else {
        print_text(info, tags, out);
    }
}

}  // namespace dsmplay
