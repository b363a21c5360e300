// The player page's entry points, called through web/starfield_module.js. Strings go out as
// pointers valid until the next call.
#include <emscripten.h>

#include <string>

#include "host/cli/parser.h"
#include "intro/intro.h"
#include "playback/live/keys.h"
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

}  // namespace

extern "C" {

// "" when the page's query (location.search) is good, else dsmplay's message for it, as the
// command line gives it. The page takes no parameters yet, so each one is an unknown option.
EMSCRIPTEN_KEEPALIVE const char* player_configure(const char* query) {
    const base::Result<cli::Parsed> parsed = cli::parse_query({}, query);
    message() = parsed ? "" : cli::usage_error("dsmplay", parsed.error());
    return message().c_str();
}

// "" when the module can play, else dsmplay's message for it.
EMSCRIPTEN_KEEPALIVE const char* player_load(const char* name, const uint8_t* bytes, size_t size) {
    const auto loaded = session().load(name, {bytes, size});
    message() = loaded ? "" : loaded.error().message;
    return message().c_str();
}

// The intro's own song, as `intro --dump-module` writes it.
EMSCRIPTEN_KEEPALIVE const uint8_t* player_builtin_song() {
    return intro_module_bytes().data();
}
EMSCRIPTEN_KEEPALIVE size_t player_builtin_song_size() {
    return intro_module_bytes().size();
}

// Returns when the listener quits; the page's event loop runs at every retrace.
EMSCRIPTEN_KEEPALIVE void player_run_live() {
    session().run_live();
}

// The same through the high-quality mixer at the page's audio rate.
EMSCRIPTEN_KEEPALIVE void player_run_live_hq(uint32_t rate_hz) {
    session().run_live_hq(rate_hz);
}

EMSCRIPTEN_KEEPALIVE void player_press(const char* terminal_bytes) {
    session().press(terminal_bytes);
}

// "NAME: played S s", or why it could not play.
EMSCRIPTEN_KEEPALIVE const char* player_outcome() {
    return session().outcome().c_str();
}

EMSCRIPTEN_KEEPALIVE const char* player_key_help() {
    return playback::kLiveKeyHelp.data();
}

}  // extern "C"
