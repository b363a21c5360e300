/*
 * Reads a song source line by line into a Song. parse_song cuts the text into lines and feeds them
 * to a SongReader, whose open block decides what a line means: a top-level keyword, an instrument
 * parameter or a pattern row. Values are checked as they arrive, an instrument as a whole at its
 * 'end', and the order list in finish(), once all the patterns are known. The first mistake ends
 * the reading with a SongError.
 */
#include "tools/song/song_parser.h"

#include <string>
#include <vector>

#include "tools/song/cell_parser.h"
#include "tools/song/instrument_parser.h"
#include "tools/song/line_tokens.h"
#include "tools/song/number_parse.h"
#include "tools/song/song_error.h"

namespace {

enum class Block { kNone, kInstrument, kPattern };

// Holds the song so far and the block that is open. Feed it the lines in source order with
// read_line, then call finish() once for the result.
class SongReader {
  public:
    void read_line(std::string_view text, int line) {
        line_ = line;
        // Rows are tested for before the line is split into words, because read_row does its own
        // cutting at the bars. Outside a pattern a '|' has no special meaning.
        if (block_ == Block::kPattern && is_row_line(text)) {
            read_row(text);
            return;
        }
        const LineTokens tokens = split_line(text);
        if (tokens.unterminated_quote) {
            throw SongError(line, "a quote is not closed");
        }
        if (tokens.words.empty()) {
            return;
        }
        const std::vector<std::string>& w = tokens.words;
        // Outside a block 'end' falls through to read_top_level and is reported as an unknown
        // keyword.
        if (w[0] == "end" && w.size() == 1 && block_ != Block::kNone) {
            end_block();
        } else if (block_ == Block::kInstrument) {
            apply_instrument_line(w, song_.instruments[current_ - 1], line);
        } else if (block_ == Block::kPattern) {
            throw SongError(line, "a row starts with its number and a '|', such as '04 | ...'");
        } else {
            read_top_level(w);
        }
    }

    Song finish() {
        if (block_ != Block::kNone) {
            throw SongError(block_line_, "this block has no 'end'");
        }
        if (song_.patterns.empty()) {
            throw SongError(0, "the song has no pattern");
        }
        if (song_.order.empty()) {
            throw SongError(0, "the song has no 'order'");
        }
        // Checked only here because 'order' may stand before the patterns it names. With three
        // patterns the entries 0 to 2 pass and 3 is refused, at the line that gave it.
        for (size_t i = 0; i < song_.order.size(); ++i) {
            if (song_.order[i] >= song_.patterns.size()) {
                throw SongError(order_lines_[i], "the order names pattern " +
                                                     std::to_string(song_.order[i]) +
                                                     ", which is not defined");
            }
        }
        return song_;
    }

  private:
    // A '|' outside the comment makes a row; a comment may mention one freely.
    static bool is_row_line(std::string_view text) {
        // Without a comment, comment_start returns npos and substr keeps the whole line.
        return text.substr(0, comment_start(text)).find('|') != std::string_view::npos;
    }

    void read_top_level(const std::vector<std::string>& w) {
        const std::string& key = w[0];
        if (key == "instrument") {
            expect_words(w, 3, "instrument NUMBER \"NAME\"");
            current_ = int(parse_integer(w[1], 1, kSampleSlots, "instrument number", line_));
            Instrument& in = song_.instruments[current_ - 1];
            if (in.defined) {
                throw SongError(line_, "instrument " + w[1] + " is defined twice");
            }
            in = Instrument{};
            in.defined = true;
            in.source_line = line_;
            if (w[2].size() > kSampleNameLength) {
                throw SongError(line_, "an instrument name has room for 36 characters");
            }
            in.name = w[2];
            open_block(Block::kInstrument);
        } else if (key == "pattern") {
            expect_words(w, 3, "pattern NUMBER \"NAME\"");
            // Each pattern's rows are sized from song_.channels when it opens. A later change
            // would leave rows narrower or wider than the count that read_row checks against.
            channels_fixed_ = true;
            const long number =
                parse_integer(w[1], 0, kDsmMostPatterns - 1, "pattern number", line_);
            // The number must equal the pattern's index in the vector, so an order entry can be
            // used as that index directly.
            if (number != long(song_.patterns.size())) {
                throw SongError(line_,
                                "patterns are numbered 0, 1, 2 and so on in order; "
                                "this one should be " +
                                    std::to_string(song_.patterns.size()));
            }
            Pattern pattern;
            // All rows exist as empty cells from the start, so rows left out of the source stay
            // blank.
            pattern.rows.assign(kRowsPerPattern, std::vector<Cell>(song_.channels));
            song_.patterns.push_back(std::move(pattern));
            // One below the first row, so that row 0 passes the rising test in read_row.
            last_row_ = -1;
            open_block(Block::kPattern);
        } else if (key == "order") {
            if (w.size() < 2) {
                throw SongError(line_, "'order' needs at least one pattern number");
            }
            // Several 'order' lines add up to one list. order_lines_ grows in step with it, so
            // both share the same index.
            for (size_t i = 1; i < w.size(); ++i) {
                if (song_.order.size() == kDsmOrderListLength) {
                    throw SongError(line_, "the order has more than 128 entries");
                }
                song_.order.push_back(
                    uint8_t(parse_integer(w[i], 0, kDsmMostPatterns - 1, "order entry", line_)));
                order_lines_.push_back(line_);
            }
        } else if (key == "title") {
            expect_words(w, 2, "title \"TEXT\"");
            if (w[1].size() > kDsmTitleLength) {
                throw SongError(line_, "the title has room for 32 characters");
            }
            song_.title = w[1];
        } else if (key == "channels") {
            expect_words(w, 2, "channels COUNT");
            if (channels_fixed_) {
                throw SongError(line_, "'channels' must come before the first pattern");
            }
            song_.channels = uint8_t(parse_integer(w[1], 1, kMaxChannels, "channels", line_));
        } else if (key == "speed") {
            expect_words(w, 2, "speed TICKS");
            song_.speed = uint8_t(parse_integer(w[1], 1, 31, "speed", line_));
        } else if (key == "tempo") {
            expect_words(w, 2, "tempo VALUE");
            song_.tempo = uint8_t(parse_integer(w[1], 32, 255, "tempo", line_));
        } else if (key == "global_volume") {
            expect_words(w, 2, "global_volume VALUE");
            song_.global_volume = uint8_t(parse_integer(w[1], 1, 64, "global volume", line_));
        } else if (key == "amplification") {
            expect_words(w, 2, "amplification VALUE");
            song_.amplification = uint8_t(parse_integer(w[1], 0, 255, "amplification", line_));
        } else {
            throw SongError(line_, "unknown keyword '" + key + "'");
        }
    }

    // "RR | cell | cell ...": a row number, then one cell per channel.
    void read_row(std::string_view text) {
        // The comment goes first, since a '|' inside it would otherwise count as another cell.
        const size_t comment = comment_start(text);
        if (comment != text.npos) {
            text = text.substr(0, comment);
        }
        std::vector<std::string_view> parts;
        size_t start = 0;
        // For "04 | C#2 | ---" the loop stores "04 " and " C#2 ", and the push after it adds "
        // ---": three parts, two cells.
        for (size_t bar = text.find('|'); bar != text.npos; bar = text.find('|', start)) {
            parts.push_back(text.substr(start, bar - start));
            start = bar + 1;
        }
        // Text after the last bar is a cell even when blank, so a closing '|' adds one and can
        // exceed the channel count.
        parts.push_back(text.substr(start));
        const LineTokens number = split_line(parts[0]);
        if (number.words.size() != 1) {
            throw SongError(line_, "a row starts with its number (00 to 63) before the first '|'");
        }
        const int row = int(parse_integer(number.words[0], 0, kRowsPerPattern - 1, "row", line_));
        // Rows may be skipped but not repeated, so no row can overwrite an earlier one.
        if (row <= last_row_) {
            throw SongError(line_, "row " + number.words[0] + " comes after row " +
                                       std::to_string(last_row_) + "; rows must go up");
        }
        last_row_ = row;
        // Fewer cells than channels are fine; the remaining ones stay empty.
        if (parts.size() - 1 > song_.channels) {
            throw SongError(line_, "the row has " + std::to_string(parts.size() - 1) +
                                       " cells, but the song has " +
                                       std::to_string(song_.channels) + " channels");
        }
        // The open pattern is the last in the vector, as it was pushed just before its block
        // opened.
        std::vector<Cell>& cells = song_.patterns.back().rows[size_t(row)];
        for (size_t c = 0; c + 1 < parts.size(); ++c) {
            // Catches the cell's error only to put the channel in front, counted from 1.
            try {
                cells[c] = parse_cell(parts[c + 1], song_, line_);
            } catch (const SongError& error) {
                throw SongError(line_, "channel " + std::to_string(c + 1) + ": " + error.what());
            }
        }
    }

    void expect_words(const std::vector<std::string>& w, size_t count, const char* form) {
        if (w.size() != count) {
            throw SongError(line_, std::string("expected: ") + form);
        }
    }

    // Remembers the opening line, which check_instrument and a missing 'end' report instead of the
    // current one.
    void open_block(Block block) {
        block_ = block;
        block_line_ = line_;
    }

    // A pattern needs no check at its end, because its rows were checked as they were read.
    void end_block() {
        if (block_ == Block::kInstrument) {
            check_instrument(song_.instruments[current_ - 1], block_line_);
        }
        block_ = Block::kNone;
    }

    Song song_;
    Block block_ = Block::kNone;
    int line_ = 0;
    int block_line_ = 0;
    std::vector<int> order_lines_;  // the line of each order entry
    // The instrument number as written, from 1, so its slot is current_ - 1; it has a meaning only
    // inside an instrument block.
    int current_ = 0;
    int last_row_ = -1;
    bool channels_fixed_ = false;
};

}  // namespace

Song parse_song(std::string_view text) {
    SongReader reader;
    int line = 1;
    size_t start = 0;
    // The <= lets an empty text, or one ending in a newline, pass one last empty line, which
    // read_line ignores. For "a\nb" the lines are "a" as 1 and "b" as 2; finding no further
    // newline ends the loop.
    while (start <= text.size()) {
        const size_t newline = text.find('\n', start);
        const size_t end = newline == text.npos ? text.size() : newline;
        reader.read_line(text.substr(start, end - start), line);
        if (newline == text.npos) {
            break;
        }
        start = newline + 1;
        ++line;
    }
    return reader.finish();
}
