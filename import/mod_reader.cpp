// Reading a MOD file: recognising it by its content, checking every length against the file,
// and decoding the sample headers, the order list, the patterns and the sample data.
#include <algorithm>
#include <array>
#include <sstream>
#include <string_view>
#include <variant>

#include "import/mod_song.h"

namespace import {

namespace {

constexpr uint8_t kUltimateRestartByte = 120;

// Streams the parts one after another into one string. A uint8_t would print as a character, so
// callers wrap such values in unsigned() first.
template <class... Parts>
std::string message(const Parts&... parts) {
    std::ostringstream text;
    (text << ... << parts);
    return text.str();
}

template <class... Parts>
base::Error fault(const Parts&... parts) {
    return base::Error{message(parts...)};
}

// A view of the file's bytes that owns nothing, so the bytes must outlive it. Only has() checks
// its own range; at(), be16(), text() and data() rely on the caller having proved the range,
// usually through holds().
class Bytes {
  public:
    explicit Bytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t size() const { return bytes_.size(); }
    // Compares the length with what is left after the offset rather than adding the two, so a huge
    // offset or length cannot wrap round. With 1084 bytes, offset 1080 and length 4 fit exactly;
    // with 1083 they do not.
    bool holds(size_t offset, size_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    uint8_t at(size_t offset) const { return bytes_[offset]; }
    uint16_t be16(size_t offset) const {
        return uint16_t(bytes_[offset] << 8 | bytes_[offset + 1]);
    }
    // False when the text would run past the end, so short files need no check before it. The cast
    // to uint8_t lets magic bytes above 0x7F match where char is signed.
    bool has(size_t offset, std::string_view text) const {
        return holds(offset, text.size()) &&
               std::equal(text.begin(), text.end(), bytes_.begin() + ptrdiff_t(offset),
                          [](char a, uint8_t b) { return uint8_t(a) == b; });
    }
    // Stops at the first zero byte or after `length` bytes, and puts '?' for each byte outside
    // printable ASCII, so the result can go straight into messages.
    std::string text(size_t offset, size_t length) const {
        std::string s;
        for (size_t i = 0; i < length && bytes_[offset + i] != 0; ++i) {
            const uint8_t c = bytes_[offset + i];
            s += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
        }
        return s;
    }
    const uint8_t* data(size_t offset) const { return bytes_.data() + offset; }

  private:
    std::span<const uint8_t> bytes_;
};

bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

// The tag's channel count, or a refusal naming what the tag is, or nothing for an unknown tag.
using TagMeaning = std::variant<std::monostate, int, std::string>;

// An empty result means an unknown tag or a file too short to have one, a number means a playable
// module, and a string is the finished refusal text. Fixed tags are tried first, then the patterns
// with digits in them.
TagMeaning tag_meaning(const Bytes& b) {
    if (!b.holds(mod::kTag, mod::kTagLength)) {
        return {};
    }
    for (std::string_view four : {"M.K.", "M!K!", "M&K!", "FLT4", "4CHN", "N.T."}) {
        if (b.has(mod::kTag, four)) {
            return 4;
        }
    }
    for (std::string_view eight : {"OCTA", "OKTA", "CD81"}) {
        if (b.has(mod::kTag, eight)) {
            return 8;
        }
    }
    if (b.has(mod::kTag, mod::kPairedTag)) {
        return 8;
    }
    const std::string tag = b.text(mod::kTag, mod::kTagLength);
    const uint8_t c0 = b.at(mod::kTag), c1 = b.at(mod::kTag + 1);
    const uint8_t c3 = b.at(mod::kTag + 3);
    // Stays negative when no numbered form matches. Zero has to remain distinct from that: "0CHN"
    // is a recognised tag with an unplayable count and gets the refusal, not the unknown result.
    int channels = -1;
    if (b.has(mod::kTag, "TDZ") && c3 >= '1' && c3 <= '3') {
        channels = c3 - '0';
    } else if (is_digit(c0) && b.has(mod::kTag + 1, "CHN")) {
        channels = c0 - '0';
    } else if (is_digit(c0) && is_digit(c1) && b.has(mod::kTag + 2, "CH")) {
        // Two digits before "CH": "16CH" gives 1 * 10 + 6 = 16, which is accepted, while "32CH"
        // gives 32 and is refused below.
        channels = (c0 - '0') * 10 + (c1 - '0');
    }
    if (channels < 0) {
        return {};
    }
    if (channels < 1 || channels > mod::kMaxChannels) {
        return message("a MOD with ", channels, " channels (tag ", tag, "); at most ",
                       mod::kMaxChannels, " channels can be played");
    }
    return channels;
}

struct OtherFormat {
    size_t offset;
    std::string_view magic;
    const char* what;
};
constexpr std::array<OtherFormat, 11> kOtherFormats{{
    {0, "Extended Module: ", "an XM module"},
    {44, "SCRM", "an S3M module"},
    {0, "IMPM", "an IT module"},
    {0, "MTM", "an MTM module"},
    {0, "MThd", "a MIDI file"},
    {0, "RIFF", "a RIFF file (such as WAV)"},
    {0, "OggS", "an Ogg file"},
    {0, "fLaC", "a FLAC file"},
    {0, "ID3", "an MP3 file"},
    {0, "PK\x03\x04", "a ZIP archive"},
    {0, "\x1F\x8B", "a gzip file"},
}};

// Bytes of sample data that the sample headers of a layout announce.
uint64_t sample_bytes(const Bytes& b, const mod::Layout& layout) {
    uint64_t total = 0;
    for (int s = 0; s < layout.samples; ++s) {
        total += uint64_t{2} * b.be16(mod::kSampleHeaders + mod::kSampleHeaderBytes * uint32_t(s) +
                                      mod::kSampleLengthWords);
    }
    return total;
}

int pattern_count(const Bytes& b, const mod::Layout& layout) {
    int highest = 0;
    // Looks at all 128 entries, not just those within the song length, because the count also
    // fixes where the sample data starts. Entries of 0x80 and above are skipped, and a list of
    // zeros still gives one pattern.
    for (int i = 0; i < mod::kOrderEntries; ++i) {
        const int entry = b.at(layout.orders + uint32_t(i));
        if (entry < 0x80) {
            highest = std::max(highest, entry);
        }
    }
    return highest + 1;
}

// The first Soundtracker's songs, told apart from later 15-sample songs by the marks its
// documentation gives: the byte after the song length always holds 120, and the patterns use
// no command but 0, 1 (arpeggio) and 2 (pitch bend).
bool ultimate_soundtracker(const ModSong& song) {
    if (song.restart != kUltimateRestartByte) {
        return false;
    }
    return std::all_of(song.cells.begin(), song.cells.end(),
                       [](const mod::Cell& cell) { return cell.command <= 2; });
}

// FLT8 stores each 8-channel pattern as two 4-channel ones, channels 1 to 4 in the even one and
// 5 to 8 in the odd one after it; its order list names the even ones.
std::vector<mod::Cell> join_halves(const std::vector<mod::Cell>& halves, int patterns) {
    constexpr int kHalf = 4;
    std::vector<mod::Cell> cells;
    cells.reserve(halves.size());
    for (int p = 0; p < patterns; ++p) {
        for (int row = 0; row < mod::kRowsPerPattern; ++row) {
            for (int half = 0; half < 2; ++half) {
                // Index of the first of four cells in the half's row. For pattern 1, row 2, second
                // half: (3 * 64 + 2) * 4 = 776. Taking both halves of a row before the next row
                // gives 8 consecutive cells per row.
                const size_t at =
                    (size_t(2 * p + half) * mod::kRowsPerPattern + size_t(row)) * kHalf;
                cells.insert(cells.end(), halves.begin() + ptrdiff_t(at),
                             halves.begin() + ptrdiff_t(at + kHalf));
            }
        }
    }
    return cells;
}

// A 15-sample module has no tag, so every field must look like one: printable names, volumes
// and finetunes in range, a song length and pattern numbers in range, some sample data, and a
// file of `size_bytes` that holds the patterns its headers announce (a file that ends early
// in its sample data is still one).
bool plausible_tagless(const Bytes& b, uint64_t size_bytes) {
    const mod::Layout& layout = mod::kLayout15;
    // Makes every header and order read below valid, since all of them lie before the patterns.
    if (!b.holds(0, layout.patterns)) {
        return false;
    }
    for (int s = 0; s < layout.samples; ++s) {
        const uint32_t h = mod::kSampleHeaders + mod::kSampleHeaderBytes * uint32_t(s);
        for (uint32_t i = 0; i < mod::kSampleNameLength; ++i) {
            const uint8_t c = b.at(h + i);
            // Bytes after a name's terminating zero are tested too, so leftover binary data there
            // rejects the file.
            if (c != 0 && (c < 0x20 || c >= 0x7F)) {
                return false;
            }
        }
        if (b.at(h + mod::kSampleFinetune) > 0x0F || b.at(h + mod::kSampleVolume) > 64) {
            return false;
        }
    }
    const unsigned length = b.at(layout.song_length);
    if (length < 1 || length > mod::kOrderEntries) {
        return false;
    }
    for (int i = 0; i < mod::kOrderEntries; ++i) {
        if (b.at(layout.orders + uint32_t(i)) >= 0x80) {
            return false;
        }
    }
    // With 9 as the highest pattern this is 600 + 10 * 64 * 4 * 4 = 10,840 bytes. It is compared
    // with `size_bytes` and not with the view, which may hold just the head of the file.
    const uint64_t needed = layout.patterns + uint64_t(pattern_count(b, layout)) *
                                                  mod::kRowsPerPattern * 4 * mod::kCellBytes;
    return size_bytes >= needed && sample_bytes(b, layout) > 0;
}

}  // namespace

// A playable tag settles the matter at once. The signatures of other formats come next, ahead of
// the channel refusal, so a file that matches both is named by its real signature; the tagless
// test is the last resort.
base::Result<void> recognise_mod(std::span<const uint8_t> bytes) {
    const Bytes b(bytes);
    const TagMeaning tag = tag_meaning(b);
    if (std::holds_alternative<int>(tag)) {
        return {};
    }
    for (const OtherFormat& other : kOtherFormats) {
        if (b.has(other.offset, other.magic)) {
            return fault(other.what, ", not a MOD or DSM module");
        }
    }
    if (const auto* refusal = std::get_if<std::string>(&tag)) {
        return base::Error{*refusal};
    }
    if (plausible_tagless(b, b.size())) {
        return {};
    }
    if (bytes.empty()) {
        return base::Error{"an empty file, not a MOD or DSM module"};
    }
    return fault("not a MOD or DSM module (", bytes.size(),
                 " bytes; no known MOD tag at byte 1080 and no 15-sample layout)");
}

// `head` has to reach byte 1084 for a tag to be seen, and byte 600 for the tagless test. A tag
// with an unplayable channel count also answers true, so read_mod can still refuse such a file.
bool looks_like_mod(std::span<const uint8_t> head, uint64_t size_bytes) {
    const Bytes b(head);
    return !std::holds_alternative<std::monostate>(tag_meaning(b)) ||
           plausible_tagless(b, size_bytes);
}

base::Result<ModSong> read_mod(std::span<const uint8_t> bytes) {
    if (auto recognised = recognise_mod(bytes); !recognised) {
        return recognised.error();
    }
    const Bytes b(bytes);
    ModSong song;
    const TagMeaning tag = tag_meaning(b);
    // Recognition has already turned a refusal into an error, so a tag without a channel count
    // here means the 15-sample layout passed its test. Either way the whole header is known to be
    // inside the file.
    song.tagless = !std::holds_alternative<int>(tag);
    const mod::Layout& layout = song.tagless ? mod::kLayout15 : mod::kLayout31;
    song.channels = song.tagless ? 4 : std::get<int>(tag);
    song.kind = song.tagless ? "15-sample (no tag)" : b.text(mod::kTag, mod::kTagLength);
    song.title = b.text(mod::kTitle, mod::kTitleLength);

    song.song_length = b.at(layout.song_length);
    song.restart = b.at(layout.song_length + 1);
    if (song.song_length < 1 || song.song_length > mod::kOrderEntries) {
        return fault("song length ", unsigned(song.song_length), ", must be 1 to ",
                     mod::kOrderEntries);
    }
    for (int i = 0; i < mod::kOrderEntries; ++i) {
        song.orders[size_t(i)] = b.at(layout.orders + uint32_t(i));
        // Only entries that the song plays must be valid; later ones are kept as they are. The
        // 31-sample layout depends on this check, as the tagless test has already covered the
        // other.
        if (i < song.song_length && song.orders[size_t(i)] >= 0x80) {
            return fault("order entry ", i, " names pattern ", unsigned(song.orders[size_t(i)]),
                         ", must be 0 to 127");
        }
    }
    song.pattern_count = pattern_count(b, layout);
    const bool paired = !song.tagless && b.has(mod::kTag, mod::kPairedTag);
    if (paired) {
        // Counts whole pairs, rounding up because the order list names the even half: a highest
        // entry of 6 gives 7 patterns, hence 4 pairs, and entry 6 becomes pattern 3.
        song.pattern_count = (song.pattern_count + 1) / 2;
        for (uint8_t& entry : song.orders) {
            entry = entry < 0x80 ? uint8_t(entry / 2) : entry;
        }
    }

    const size_t pattern_bytes =
        size_t(song.pattern_count) * mod::kRowsPerPattern * size_t(song.channels) * mod::kCellBytes;
    // Missing pattern data is an error, unlike missing sample data, which is filled with silence
    // further down.
    if (!b.holds(layout.patterns, pattern_bytes)) {
        return fault(song.pattern_count, " patterns of ", song.channels, " channels need ",
                     pattern_bytes, " bytes from byte ", layout.patterns, ", but the file has ",
                     b.size(), " bytes");
    }
    song.cells.reserve(pattern_bytes / mod::kCellBytes);
    for (size_t at = layout.patterns; at < layout.patterns + pattern_bytes; at += mod::kCellBytes) {
        song.cells.push_back(mod::decode_cell(b.data(at)));
    }
    if (paired) {
        song.cells = join_halves(song.cells, song.pattern_count);
    }
    // Has to wait until the cells are decoded, because the test looks at their commands.
    song.ultimate = song.tagless && ultimate_soundtracker(song);
    if (song.ultimate) {
        song.kind = "15-sample Ultimate Soundtracker (no tag)";
    }

    // Samples follow the patterns without gaps. The position advances by each announced length
    // even past the end of the file, so it can exceed the size and is checked before each use.
    size_t data = layout.patterns + pattern_bytes;
    for (int s = 0; s < layout.samples; ++s) {
        const uint32_t h = mod::kSampleHeaders + mod::kSampleHeaderBytes * uint32_t(s);
        ModSample sample;
        sample.name = b.text(h + mod::kSampleName, mod::kSampleNameLength);
        // Shifting the low nibble to the top and back extends its sign: 0x0F becomes 0xF0, or -16,
        // then -1. The high nibble is discarded.
        sample.finetune = int8_t(uint8_t(b.at(h + mod::kSampleFinetune) << 4)) >> 4;
        // Kept as stored, even above 64; the row conversion caps it when it uses it.
        sample.volume = b.at(h + mod::kSampleVolume);
        const size_t length = size_t{2} * b.be16(h + mod::kSampleLengthWords);
        // The early layout gives the loop start in bytes, the later one in words.
        const uint32_t loop_start = b.be16(h + mod::kSampleLoopStartWords);
        sample.loop_start_bytes = song.tagless ? loop_start : 2 * loop_start;
        sample.loop_length_bytes = 2u * b.be16(h + mod::kSampleLoopLengthWords);
        // Sample data that the file lacks at its end plays as silence: the rest of the song
        // is whole.
        const size_t present = data < b.size() ? std::min(length, b.size() - data) : 0;
        const auto* first = reinterpret_cast<const int8_t*>(b.data(std::min(data, b.size())));
        sample.data.assign(first, first + present);
        // Keeps the data at its announced length. If 1000 bytes are announced and 300 remain, 300
        // are copied, 700 zeros follow and 700 are added to the missing count.
        sample.data.resize(length, 0);
        song.missing_sample_bytes += length - present;
        data += length;
        // Empty samples are stored as well, so that sample number n stays at index n - 1, where
        // the row conversion looks it up.
        song.samples.push_back(std::move(sample));
    }
    return song;
}

}  // namespace import
