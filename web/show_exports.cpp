// The show page's entry points, called through web/starfield_module.js. The page has one show,
// so one session lives here; strings come in as UTF-8 and go out as pointers valid until the
// next call.
#include <emscripten.h>

#include <string>

#include "host/cli/parser.h"
#include "host/portable/letterbox.h"
#include "web/show_session.h"

namespace {

web::ShowSession& session() {
    static web::ShowSession show;
    return show;
}

std::string& message() {
    static std::string text;
    return text;
}

}  // namespace

extern "C" {

// "" when the page's query (location.search) is good, else the command line's message for it,
// as `intro` writes it.
EMSCRIPTEN_KEEPALIVE const char* show_configure(const char* query) {
    const base::Result<void> configured = session().configure(query);
    message() = configured ? "" : cli::usage_error("intro", configured.error());
    return message().c_str();
}

EMSCRIPTEN_KEEPALIVE void show_run_headless() {
    session().run_headless();
}

// Returns once the program has returned to DOS; the page's event loop runs at every retrace.
EMSCRIPTEN_KEEPALIVE void show_run_live() {
    session().run_live();
}

EMSCRIPTEN_KEEPALIVE void show_press_key(const char* code, int shifted, int caps_lock) {
    session().press_key(code, shifted != 0, caps_lock != 0);
}

// 1 when a frame newer than the one presented before is ready in show_picture_rgba().
EMSCRIPTEN_KEEPALIVE int show_present(double heard_seconds) {
    return session().present(heard_seconds) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const uint8_t* show_picture_rgba() {
    return session().picture().rgba.data();
}
EMSCRIPTEN_KEEPALIVE int show_picture_width() {
    return session().picture().width;
}
EMSCRIPTEN_KEEPALIVE int show_picture_height() {
    return session().picture().height;
}

EMSCRIPTEN_KEEPALIVE double show_retraces() {
    return double(session().retraces());
}
EMSCRIPTEN_KEEPALIVE double show_virtual_seconds() {
    return session().virtual_seconds();
}

EMSCRIPTEN_KEEPALIVE const char* show_report_json() {
    return session().report_json().c_str();
}

// "" after a clean run, else how the program crashed the machine.
EMSCRIPTEN_KEEPALIVE const char* show_fault() {
    return session().fault().c_str();
}

// Where the canvas goes in a box of the page, for a picture `picture_width` wide.
EMSCRIPTEN_KEEPALIVE const host::Rectangle* show_letterbox(int box_width, int box_height,
                                                           int picture_width) {
    static host::Rectangle canvas;
    canvas = host::sharp_letterbox(box_width, box_height, picture_width);
    return &canvas;
}

}  // extern "C"
