/*
 * Turns the text of one pattern cell into a Cell, throwing SongError with the line number for text
 * it does not accept. parse_cell() splits the text into words, requires four of them, passes the
 * note and the effect to their helpers and handles instrument and volume itself. The song is only
 * read, to see that the instrument is already defined.
 */
#include "tools/song/cell_parser.h"

#include <string>

#include "tools/song/line_tokens.h"
#include "tools/song/number_parse.h"
#include "tools/song/song_error.h"

namespace {

// C-0 is note 1, C-2 note 25 (the note that plays a sample at its base rate), B-5 note 72.
uint8_t parse_note(const std::string& word, int line) {
    if (word == "---") {
        return 0;
    }
    // A letter's position is its semitone (C 0, F 5, B 11), and a space after it means that it has
    // a sharp, so E# and B# are refused.
    static constexpr std::string_view kLetters = "C D EF G A B";
    const size_t letter = word.size() == 3 ? kLetters.find(word[0]) : std::string_view::npos;
    const bool sharp_ok = letter != std::string_view::npos && word[1] == '#' &&
                          letter + 1 < kLetters.size() && kLetters[letter + 1] == ' ';
    if (letter == std::string_view::npos || word[0] == ' ' || (word[1] != '-' && !sharp_ok) ||
        word[2] < '0' || word[2] > '5') {
        throw SongError(
            line, "note must look like C-2 or F#3 (octaves 0 to 5) or ---, not '" + word + "'");
    }
    const int semitone = int(letter) + (word[1] == '#' ? 1 : 0);
    // F#3 gives 3 * 12 + 6 + 1 = 43; the added 1 leaves 0 for "---".
    return uint8_t((word[2] - '0') * 12 + semitone + 1);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void parse_effect(const std::string& word, Cell& cell, int line) {
    if (word == "...") {
        return;
    }
    // A word of the wrong length gives -1 here, so the one test below refuses it along with bad
    // digits.
    const int command = word.size() == 3 ? hex_digit(word[0]) : -1;
    const int x = word.size() == 3 ? hex_digit(word[1]) : -1;
    const int y = word.size() == 3 ? hex_digit(word[2]) : -1;
    if (command < 0 || x < 0 || y < 0) {
        throw SongError(line,
                        "effect must be three hex digits such as A0F, or ..., not '" + word + "'");
    }
    if (command == 0 && x == 0 && y == 0) {
        throw SongError(line, "effect 000 does nothing; write ... for no effect");
    }
    // The digits are read as decimal: D63 passes, D64 and D1A do not. The parameter still stores
    // them as nibbles, so D63 becomes 0x63.
    if (command == 0x0D && (x > 6 || y > 9 || 10 * x + y > 63)) {
        throw SongError(line,
                        "pattern break " + word + ": the row is two decimal digits, 00 to 63");
    }
    if (command == 0x0E && x == 9 && y != 0) {
        throw SongError(line, "retrigger " + word + " does nothing; E90 retriggers, E6y repeats");
    }
    cell.has_effect = true;
    cell.command = uint8_t(command);
    cell.parameter = uint8_t(x * 16 + y);
}

}  // namespace

Cell parse_cell(std::string_view text, const Song& song, int line) {
    const LineTokens tokens = split_line(text);
    Cell cell;
    // Blank text is an empty cell, not an error.
    if (tokens.words.empty()) {
        return cell;
    }
    if (tokens.words.size() != 4) {
        std::string words;
        for (const std::string& word : tokens.words) {
            words += (words.empty() ? "" : " ") + word;
        }
        throw SongError(line,
                        "a cell is note, instrument, volume and effect (such as "
                        "'A-2 03 .. ...'), not '" +
                            words + "'");
    }
    cell.note = parse_note(tokens.words[0], line);
    if (tokens.words[1] != "..") {
        cell.instrument =
            uint8_t(parse_integer(tokens.words[1], 1, kSampleSlots, "instrument", line));
        // Instruments count from 1 and the array from 0: "03" looks at instruments[2].
        if (!song.instruments[cell.instrument - 1].defined) {
            throw SongError(line, "instrument " + tokens.words[1] +
                                      " is not defined (define instruments before the patterns)");
        }
    }
    // The flag tells a written volume of 0 from "..", which sets none.
    if (tokens.words[2] != "..") {
        cell.has_volume = true;
        cell.volume = uint8_t(parse_integer(tokens.words[2], 0, 64, "volume", line));
    }
    parse_effect(tokens.words[3], cell, line);
    return cell;
}
