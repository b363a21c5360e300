// The show page's entry points, called through web/starfield_module.js. The page has one show,
// so one session lives here; strings come in as UTF-8 and go out as pointers valid until the
// next call.
#include <emscripten.h>

#include <string>
#include <string_view>
#include <vector>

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

// The command line, one argument per line.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return lines;
}

}  // namespace

extern "C" {

// "" when the arguments are good, else the command line's message.
EMSCRIPTEN_KEEPALIVE const char* show_configure(const char* args) {
    message() = session().configure(split_lines(args));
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
