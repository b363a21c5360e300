/*
 * Lays one ScreenState out on a Canvas: fixed rows at the top, the key line on the last row, and
 * the rows between shared by the meters and the chosen view. draw_screen works out that share and
 * passes the meters and the view their top row and row count, so a change of layout starts there.
 * Along a row, a put gives back the column where the next text starts. No state is kept between
 * calls. The state's info must be set, as it is read without a test, while a missing status leaves
 * out the position, the meters and the pattern.
 */
#include "tools/dsmplay/live/screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "playback/live/keys.h"

namespace dsmplay {
namespace {

constexpr int kTopRows = 4;      // header, song facts, position, time
constexpr int kMeterWidth = 10;  // "01 ######" and a space
// Two digits, the mute mark, these six steps and the space make up the ten cells of kMeterWidth,
// so the two constants must change together.
constexpr int kMeterSteps = 6;
constexpr int kRowMark = 3;  // ">12"
constexpr int kChannelWidth = 1 + int(playback::kCellWidth);
constexpr int kSampleListWidth = 20;  // the narrowest sample list beside the pattern
// The width that decides how many columns a sample list gets: 80 cells give two, anything under 56
// gives one.
constexpr int kSampleColumnWidth = 28;

// Each glyph takes one cell but may be several bytes in UTF-8, so it goes through put_glyph and
// its size() says nothing about its width.
struct Glyphs {
    std::string_view full;
    std::string_view empty;
    std::string_view separator;  // between the song's facts, with a space on either side
};
constexpr Glyphs kUnicode{"\u2588", "\u00b7", "\u00b7"};
constexpr Glyphs kAscii{"#", ".", "|"};

// Pads to two digits so that columns line up: 7 gives "07", 12 stays "12".
std::string number(int n) {
    std::string text = std::to_string(n);
    return text.size() < 2 ? "0" + text : text;
}

// A file name as the screen shows it: bytes outside printable ASCII as '?'.
std::string printable(std::string text) {
    for (char& c : text) {
        // The cast matters where char is signed: a byte from 0x80 up would otherwise be negative.
        // Each byte of a UTF-8 sequence becomes its own '?', so the text keeps its length and a
        // byte is a cell.
        if (uint8_t(c) < 0x20 || uint8_t(c) >= 0x7F) {
            c = '?';
        }
    }
    return text;
}

// A part of a line of facts; the parts least kept are the first left out where the line is
// narrow, and the others are shown whole.
struct Part {
    std::string text;  // ASCII
    int keep;
};

// Writes as many whole `parts` as fit on `row`, in their order, `gap` cells apart: `separator`
// in the middle of each gap, or spaces when it is empty.
void put_parts(Canvas& canvas, int row, std::vector<Part> parts, int gap,
               std::string_view separator = {}) {
    const auto width = [&] {
        // Starts one gap short because n parts have n - 1 gaps: parts of 5, 4 and 6 cells with a
        // gap of 3 give -3 + 8 + 7 + 9 = 21.
        int cells = -gap;
        for (const Part& part : parts) {
            cells += int(part.text.size()) + gap;
        }
        return cells;
    };
    // The width is counted anew after each part dropped. The last part stays even if it is too
    // wide, so the row is not left empty.
    while (parts.size() > 1 && width() > canvas.width()) {
        parts.erase(std::ranges::min_element(parts, {}, &Part::keep));
    }
    int column = 0;
    for (const Part& part : parts) {
        if (column > 0) {
            column += gap;
            if (!separator.empty()) {
                // With a gap of 3 after text that ends before column 8, column is now 11 and the
                // separator goes to 9, the middle of cells 8 to 10.
                canvas.put_glyph(row, column - gap / 2 - 1, separator);
            }
        }
        column = canvas.put(row, column, part.text);
    }
}

void draw_header(const ScreenState& s, const Glyphs& g, Canvas& canvas) {
    const playback::SongInfo& info = *s.info;
    const std::string place =
        "song " + std::to_string(s.song_number) + "/" + std::to_string(s.song_count);
    const int place_column = std::max(0, canvas.width() - int(place.size()));
    const std::string title = info.title.empty() ? printable(s.name) : info.title;
    int column = canvas.put(0, 0, title, Style::kBold);
    if (!info.title.empty()) {
        canvas.put(0, column, "  " + printable(s.name), Style::kDim);
    }
    // The place is written after the title and over it. Blanking from one cell before it keeps a
    // long title from running into it: at width 40, "song 2/9" starts at column 32 and cells 31 to
    // 39 are cleared first.
    for (int c = place_column - 1; c < canvas.width(); ++c) {
        canvas.put(0, c, " ");
    }
    canvas.put(0, place_column, place, Style::kDim);

    // As the row narrows, the sample count goes first, then the mixer, then the channels; the
    // format stays.
    put_parts(canvas, 1,
              {{info.format, 4},
               {std::to_string(info.channels) + " ch", 3},
               {std::to_string(info.sample_names.size()) + " samples", 1},
               {s.mixer, 2}},
              3, g.separator);
}

void draw_position(const playback::LiveStatus& st, Canvas& canvas) {
    put_parts(canvas, 2,
              {{"order " + std::to_string(st.order) + "/" + std::to_string(st.song_length), 6},
               {"pattern " + std::to_string(st.pattern), 5},
               {"row " + std::to_string(st.row), 4},
               {"speed " + std::to_string(st.speed), 3},
               {"tempo " + std::to_string(st.tempo), 2},
               {"vol " + std::to_string(st.volume), 1}},
              2);
}

// "1:23 / 3:05" first, whole, then the pause mark and the bar in what is left.
void draw_time(const ScreenState& s, const Glyphs& g, Canvas& canvas) {
    const double seconds = s.status ? s.status->seconds : 0;
    const double total = s.info->total_seconds;
    int column = canvas.put(3, 0, playback::time_text(seconds, total), Style::kBold);
    if (s.status && s.status->paused) {
        column = canvas.put(3, column, "  paused", Style::kPaused);
    }
    // The 4 cells are "  [" and "]". At width 40, "1:23 / 3:05" takes 11 and leaves a bar of 25;
    // 83 of 185 seconds then fill lround(0.449 * 25) = 11 of them.
    const int bar = canvas.width() - column - 4;
    if (bar < 4) {
        return;
    }
    // A total of 0 gives an empty bar instead of a division by zero, and the clamp keeps the bar
    // full once the time passes the total.
    const double share = total > 0 ? std::clamp(seconds / total, 0.0, 1.0) : 0;
    const int filled = int(std::lround(share * bar));
    column = canvas.put(3, column, "  [");
    for (int i = 0; i < bar; ++i) {
        column = canvas.put_glyph(3, column, i < filled ? g.full : g.empty,
                                  i < filled ? Style::kPlain : Style::kDim);
    }
    canvas.put(3, column, "]");
}

// At least 1 even on a very narrow canvas, because draw_meters and draw_screen divide by it.
int meters_per_line(int width) {
    return std::max(1, width / kMeterWidth);
}

// Fills line by line: at width 80, eight to a line, the tenth channel (c = 9) lands on the second
// line at column 10. Channels beyond the given lines are left out.
void draw_meters(const playback::LiveStatus& st, const Glyphs& g, int top, int lines,
                 Canvas& canvas) {
    const int per_line = meters_per_line(canvas.width());
    for (size_t c = 0; c < st.channels.size(); ++c) {
        const int row = top + int(c) / per_line;
        if (row >= top + lines) {
            return;
        }
        const playback::ChannelMeter& meter = st.channels[c];
        int column = (int(c) % per_line) * kMeterWidth;
        column =
            canvas.put(row, column, number(int(c) + 1), meter.muted ? Style::kMuted : Style::kDim);
        column = canvas.put(row, column, meter.muted ? "M" : " ", Style::kMuted);
        // A level of 0.5 lights 3 of the 6 steps. The colour goes by the step's place, not by the
        // level: steps 0 to 2 are low, 3 and 4 middle, 5 high.
        const int lit = int(std::lround(meter.level * kMeterSteps));
        for (int step = 0; step < kMeterSteps; ++step) {
            const Style style = meter.muted               ? Style::kDim
                                : step >= kMeterSteps - 1 ? Style::kHigh
                                : step >= kMeterSteps / 2 ? Style::kMiddle
                                                          : Style::kLow;
            column = canvas.put_glyph(row, column, step < lit ? g.full : g.empty,
                                      step < lit ? style : Style::kDim);
        }
    }
}

// The cell's four fields, each in its colour.
int draw_cell(const playback::PatternCell& cell, bool muted, int row, int column, Canvas& canvas) {
    const std::string text = playback::cell_text(cell);
    static constexpr std::array<Style, 4> kFieldStyles{Style::kPlain, Style::kInstrument,
                                                       Style::kVolume, Style::kEffect};
    // These offsets must match the layout of playback::cell_text. Each field runs up to the next
    // start and so carries the space after it; text shorter than 10 characters would make substr
    // throw.
    static constexpr std::array<size_t, 4> kFieldStarts{0, 4, 7, 10};
    for (size_t f = 0; f < kFieldStarts.size(); ++f) {
        const size_t end = f + 1 < kFieldStarts.size() ? kFieldStarts[f + 1] : text.size();
        const std::string_view field =
            std::string_view(text).substr(kFieldStarts[f], end - kFieldStarts[f]);
        // A field of only dots and spaces holds no value and is dimmed like a muted one, so that
        // what is set stands out.
        const bool empty = field.find_first_not_of(". ") == std::string_view::npos;
        column = canvas.put(row, column, field, muted || empty ? Style::kDim : kFieldStyles[f]);
    }
    return column;
}

// The sample names up to the last one that has a name: the slots after it are unused.
void draw_sample_names(const playback::SongInfo& info, int top, int rows, int left, int width,
                       Canvas& canvas) {
    const int columns = std::max(1, width / kSampleColumnWidth);
    const int column_width = std::max(kSampleListWidth, width / columns);
    const auto named = std::find_if(info.sample_names.rbegin(), info.sample_names.rend(),
                                    [](const std::string& name) { return !name.empty(); });
    // The reverse search stops at the last named slot, and its distance from rend() is that slot's
    // index plus one: a last name at index 4 gives 5, no names at all give 0.
    const size_t shown = size_t(info.sample_names.rend() - named);
    for (size_t i = 0; i < shown; ++i) {
        // Runs down each column before starting the next: with 10 rows, i = 12 is the third row of
        // the second column. rows must be above 0, which draw_screen ensures before it calls a
        // view.
        const int row = top + int(i) % rows;
        const int column = left + int(i) / rows * column_width;
        // Stops when there is no room for the number, its space and one character of the name;
        // later entries lie in this column or further right.
        if (column + 4 > left + width) {
            return;
        }
        const int name_column = canvas.put(row, column, number(int(i) + 1) + " ", Style::kDim);
        // Of the 4 cells taken off, 3 are the number and its space and 1 stays blank before the
        // next column. The right edge can cut the name shorter still.
        const std::string name = info.sample_names[i].substr(
            0, size_t(std::max(0, std::min(column_width - 4, left + width - name_column))));
        canvas.put(row, name_column, name);
    }
}

void draw_pattern(const ScreenState& s, int top, int rows, Canvas& canvas) {
    const playback::SongInfo& info = *s.info;
    // Only whole channels are shown; the rest are left out on the right.
    const int fit = (canvas.width() - kRowMark) / kChannelWidth;
    const int channels = std::min(info.channels, fit);
    if (channels <= 0 || s.status == nullptr) {
        return;
    }
    // Keeps the current row in the middle: 11 rows give 5 before and 5 after, 10 rows give 4 and
    // 5.
    const int before = (rows - 1) / 2;
    for (const playback::PatternLine& line :
         playback::pattern_lines(info, *s.status, before, rows - 1 - before)) {
        const int row = top + before + line.offset;
        int column = canvas.put(row, 0, line.offset == 0 ? ">" : " ", Style::kBold);
        column = canvas.put(row, column, number(line.number), Style::kDim);
        for (int c = 0; c < channels; ++c) {
            // The status may hold fewer channels than the song's info, so the index is tested
            // first; a channel without an entry counts as not muted.
            const bool muted =
                size_t(c) < s.status->channels.size() && s.status->channels[size_t(c)].muted;
            column = canvas.put(row, column, " ");
            column = draw_cell(line.cells[size_t(c)], muted, row, column, canvas);
        }
    }
    // Beside the pattern, the sample names, when all the channels fit and room is left.
    const int left = kRowMark + channels * kChannelWidth + 2;
    if (channels == info.channels && canvas.width() - left >= kSampleListWidth) {
        draw_sample_names(info, top, rows, left, canvas.width() - left, canvas);
    }
    // Comes after the cells are put, since each put sets a style of its own. It ends with the last
    // channel, so the sample names beside it keep theirs.
    canvas.restyle(top + before, 0, kRowMark + channels * kChannelWidth, Style::kCurrent);
}

void draw_keys_help(int top, int rows, Canvas& canvas) {
    int row = top;
    for (const std::string_view line : playback::kLiveKeyLines) {
        if (row >= top + rows) {
            return;
        }
        canvas.put(row++, 1, line);
    }
}

void draw_key_line(const ScreenState& s, Canvas& canvas) {
    const int row = canvas.height() - 1;
    // A message takes the whole line, and the keys come back once the caller empties it.
    if (!s.message.empty()) {
        canvas.put(row, 0, s.message, Style::kPaused);
        return;
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kKeys{{
        {"spc", "pause"},
        {"n/p", "order"},
        {"+/-", "tempo"},
        {"1-0", "mute"},
        {"</>", "song"},
        {"i", "samples"},
        {"h", "keys"},
        {"q", "quit"},
    }};
    int column = 0;
    for (const auto& [key, what] : kKeys) {
        // The two spaces after an entry are not counted, so one may end exactly at the edge. At
        // width 40 three entries fit; the fourth would need 33 + 8 = 41 cells.
        if (column + int(key.size() + what.size()) + 1 > canvas.width()) {
            return;  // whole entries only
        }
        column = canvas.put(row, column, key, Style::kKey);
        column = canvas.put(row, column, " " + std::string(what) + "  ");
    }
}

}  // namespace

void draw_screen(const ScreenState& s, Canvas& canvas) {
    const Glyphs& g = s.unicode ? kUnicode : kAscii;
    draw_header(s, g, canvas);
    if (s.status) {
        draw_position(*s.status, canvas);
    }
    draw_time(s, g, canvas);
    draw_key_line(s, canvas);

    int top = kTopRows;
    // The one row taken off besides the top rows is the key line. At height 24 this leaves 19; two
    // lines of meters and the blank line bring the view to 16 rows, from row 7 to row 22.
    int room = canvas.height() - kTopRows - 1;
    if (room <= 0) {
        return;
    }
    if (s.status) {
        const int per_line = meters_per_line(canvas.width());
        // Rounds up, so 9 channels at 8 to a line take (9 + 7) / 8 = 2 lines, but no more than the
        // room there is.
        const int lines =
            std::min(room, (int(s.status->channels.size()) + per_line - 1) / per_line);
        draw_meters(*s.status, g, top, lines, canvas);
        top += lines;
        room -= lines;
    }
    if (room > 6) {  // a blank line between the meters and the view
        ++top;
        --room;
    }
    // Tested again because the meters may have used up all the room; the views need at least one
    // row.
    if (room <= 0) {
        return;
    }
    switch (s.view) {
        case ScreenView::kPattern:
            draw_pattern(s, top, room, canvas);
            break;
        case ScreenView::kSamples:
            draw_sample_names(*s.info, top, room, 1, canvas.width() - 1, canvas);
            break;
        case ScreenView::kKeys:
            draw_keys_help(top, room, canvas);
            break;
    }
}

}  // namespace dsmplay
