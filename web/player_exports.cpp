// The player page's entry points, called through web/starfield_module.js. Strings go out as
// pointers valid until the next call.
#include <emscripten.h>

#include <string>
#include <vector>

#include "host/cli/parser.h"
#include "import/import.h"
#include "intro/intro.h"
#include "playback/live/keys.h"
#include "playback/song_info.h"
#include "web/player_session.h"

namespace {

web::PlayerSession& session() {
    static web::PlayerSession player;
    return player;
}

std::string& message() {
    static std::string text;
    return text;
}

std::vector<uint8_t>& rendered_wav() {
    static std::vector<uint8_t> wav;
    return wav;
}

std::vector<std::string>& query_songs() {
    static std::vector<std::string> songs;
    return songs;
}

// A song's path on the page's own site: no scheme and no other host.
base::Result<void> take_song_path(std::string_view path) {
    const size_t colon = path.find(':');
    const bool names_a_site = path.starts_with("//") || path.starts_with("\\\\") ||
                              (colon != std::string_view::npos && colon < path.find('/'));
    if (path.empty() || names_a_site) {
        return cli::bad_value("--song", path, "a path on this site");
    }
    query_songs().emplace_back(path);
    return {};
}

// Lines of text, one a line: what goes to the page as one string.
std::string lines(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) {
        joined += (joined.empty() ? "" : "\n") + text;
    }
    return joined;
}

}  // namespace

extern "C" {

// "" when the page's query (location.search) is good, else dsmplay's message for it, as the
// command line gives it: `song=PATH`, which may repeat, names a song on this site.
EMSCRIPTEN_KEEPALIVE const char* player_configure(const char* query) {
    query_songs().clear();
    const cli::Option table[] = {
        {.name = "--song", .takes_value = true, .repeatable = true, .set = take_song_path},
    };
    const base::Result<cli::Parsed> parsed = cli::parse_query(table, query);
    message() = parsed ? "" : cli::usage_error("dsmplay", parsed.error());
    return message().c_str();
}

// The songs the query named, one a line.
EMSCRIPTEN_KEEPALIVE const char* player_query_songs() {
    message() = lines(query_songs());
    return message().c_str();
}

// 1 when a file of `file_size` bytes that begins with `head` (its first player_song_head_bytes())
// is a DSM or MOD song by its content, as dsmplay tells a folder's songs from its other files.
EMSCRIPTEN_KEEPALIVE int player_looks_like_song(const uint8_t* head, size_t size,
                                                double file_size) {
    return import::looks_like_song({head, size}, uint64_t(file_size)) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE size_t player_song_head_bytes() {
    return import::kSongHeadBytes;
}

// A file at the end of the playlist; gives its entry.
EMSCRIPTEN_KEEPALIVE int player_add(const char* name) {
    return int(session().add(name));
}

// "" when the entry's file can play, else dsmplay's message for it (the entry is marked failed).
EMSCRIPTEN_KEEPALIVE const char* player_load(int entry, const uint8_t* bytes, size_t size) {
    const auto loaded = session().load(size_t(entry), {bytes, size});
    message() = loaded ? "" : loaded.error().message;
    return message().c_str();
}

// The loaded song's header: its title, its format, its length ("3:05"), then its sample names,
// one a line; "" before any song loaded.
EMSCRIPTEN_KEEPALIVE const char* player_song_info() {
    const playback::SongInfo* info = session().info();
    if (!info) {
        message().clear();
        return message().c_str();
    }
    std::vector<std::string> header = {
        info->title, info->format + ", " + std::to_string(info->channels) + " channels",
        playback::clock_text(info->total_seconds)};
    header.insert(header.end(), info->sample_names.begin(), info->sample_names.end());
    message() = lines(header);
    return message().c_str();
}

// The intro's own song, as `intro --dump-module` writes it.
EMSCRIPTEN_KEEPALIVE const uint8_t* player_builtin_song() {
    return intro_module_bytes().data();
}
EMSCRIPTEN_KEEPALIVE size_t player_builtin_song_size() {
    return intro_module_bytes().size();
}

// Returns when the song ends; the page's event loop runs at every retrace. `resume` 1: the last
// song goes on from where its last run was.
EMSCRIPTEN_KEEPALIVE void player_run_live(int resume) {
    session().run_live(resume != 0);
}

// The same through the high-quality mixer at the page's audio rate.
EMSCRIPTEN_KEEPALIVE void player_run_live_hq(uint32_t rate_hz, int resume) {
    session().run_live_hq(rate_hz, resume != 0);
}

// The entry the playlist goes to after the song that ended, or -1 for none.
EMSCRIPTEN_KEEPALIVE int player_next() {
    const auto next = session().next();
    return next ? int(*next) : -1;
}

// The keys as a terminal sends them; gives what the page shows in their stead, one a line:
// "samples" (the sample list for the pattern view, or back) and "keys" (the keys, or back).
EMSCRIPTEN_KEEPALIVE const char* player_press(const char* terminal_bytes) {
    std::vector<std::string> views;
    for (const playback::LiveKey key : session().press(terminal_bytes)) {
        views.emplace_back(key == playback::LiveKey::kSamples ? "samples" : "keys");
    }
    message() = lines(views);
    return message().c_str();
}

// Mutes or unmutes channel `channel` (from 0) of the song playing.
EMSCRIPTEN_KEEPALIVE void player_mute(int channel) {
    session().mute(channel);
}

// Renders the loaded song's WAV file as `dsmplay --render` (with `--hq` when `hq` is 1) writes
// it, into player_wav_bytes() and player_wav_size(); "" when done, else why it failed.
EMSCRIPTEN_KEEPALIVE const char* player_render_wav(int hq) {
    auto wav = session().render_wav(hq != 0);
    rendered_wav() = wav ? std::move(*wav) : std::vector<uint8_t>{};
    message() = wav ? "" : wav.error().message;
    return message().c_str();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* player_wav_bytes() {
    return rendered_wav().data();
}
EMSCRIPTEN_KEEPALIVE size_t player_wav_size() {
    return rendered_wav().size();
}

// "NAME: played S s", or why it could not play.
EMSCRIPTEN_KEEPALIVE const char* player_outcome() {
    return session().outcome().c_str();
}

EMSCRIPTEN_KEEPALIVE const char* player_key_help() {
    return playback::kLiveKeyHelp.data();
}

// The keys, one a line, as the terminal's help screen shows them.
EMSCRIPTEN_KEEPALIVE const char* player_key_lines() {
    message() = lines({std::begin(playback::kLiveKeyLines), std::end(playback::kLiveKeyLines)});
    return message().c_str();
}

}  // extern "C"
