/*
 * Builds the title, comment and software tags of a rendered file from the song's own text. The
 * title and sample names come from the parsed MOD if the song was imported from one, and otherwise
 * straight from the DSM bytes. Both sources then share one path: the text is cleaned first, then
 * the title is trimmed and the names are joined into the comment.
 */
#include "playback/song_tags.h"

#include <filesystem>
#include <string>
#include <vector>

#include "playback/song_text.h"
#include "player/module_format.h"

namespace playback {
namespace {

// Gives 0 unless both bytes lie inside the file, so a truncated table is never read past its end.
uint16_t word(std::span<const uint8_t> dsm, size_t at) {
    return at + 1 < dsm.size() ? uint16_t(dsm[at] | dsm[at + 1] << 8) : 0;
}

// The text as a tag holds it: UTF-8 stays, other text keeps its printable ASCII.
std::string tag_text(std::string text) {
    if (!valid_utf8(text)) {
        return printable(std::move(text));
    }
    for (char& c : text) {
        // Every byte of a multi-byte UTF-8 sequence is 80h or more, so replacing these single
        // bytes keeps the text valid.
        if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) {
            c = '?';
        }
    }
    return text;
}

std::string_view trim_end(std::string_view text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string_view trim(std::string_view text) {
    text = trim_end(text);
    // For an empty text the search gives npos, and substr throws on a start past the end, so the
    // start is limited to the size.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// The names one a line, each without its trailing blanks; empty names stay as empty lines
// between others, where they space out a message, and go at its start and end.
std::string comment_of(const std::vector<std::string>& names) {
    std::string comment;
    size_t empty_lines = 0;
    for (const std::string& name : names) {
        const std::string_view line = trim_end(name);
        if (line.empty()) {
            ++empty_lines;
            continue;
        }
        if (!comment.empty()) {
            // The names "A", "", "", "B" reach "B" with two empty lines counted and get three
            // newlines, which shows as two blank lines.
            comment.append(empty_lines + 1, '\n');
        }
        comment += line;
        empty_lines = 0;
    }
    return comment;
}

}  // namespace

host::SoundTags song_tags(const import::ImportedSong& song, std::string_view file_name,
                          std::string_view software) {
    std::string title;
    std::vector<std::string> names;
    if (song.from_mod) {
        title = song.from_mod->mod.title;
        for (const import::ModSample& sample : song.from_mod->mod.samples) {
            names.push_back(sample.name);
        }
    } else {
        const std::span<const uint8_t> dsm = song.dsm;
        title = text_field(dsm, kDsmTitle, kDsmTitleLength);
        const size_t samples = kDsmSampleCount < dsm.size() ? dsm[kDsmSampleCount] : 0;
        for (size_t i = 0; i < samples; ++i) {
            // The table holds offsets in 16-byte paragraphs: an entry of 0123h puts the header at
            // 1230h.
            const size_t header = size_t(word(dsm, kDsmTables + 2 * i)) * 16;
            names.push_back(text_field(dsm, header + kSampleName, kSampleNameLength));
        }
    }
    for (std::string& name : names) {
        name = tag_text(std::move(name));
    }
    host::SoundTags tags;
    tags.title = std::string(trim(tag_text(std::move(title))));
    if (tags.title.empty()) {
        tags.title = tag_text(std::filesystem::path(file_name).stem().string());
    }
    tags.software = software;
    tags.comment = comment_of(names);
    return tags;
}

}  // namespace playback
