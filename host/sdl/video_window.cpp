#include "host/sdl/video_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <string_view>

#include "host/portable/frame_renderer.h"

namespace host {
namespace {

constexpr int kUnitWidth = 320, kUnitHeight = 240;  // one scale step of the 4:3 window
constexpr double kAssumedRefreshHz = 60;

// True when the renderer draws with OpenGL emulated on the CPU (Mesa's llvmpipe, softpipe or
// swrast, as under Xvfb or in a virtual machine): SDL's own software renderer then costs a
// fraction of the processor time.
bool renders_gl_on_the_cpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::string_view name = info.name != nullptr ? info.name : "";
    if (name != "opengl" && name != "opengles2") return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* gl_renderer = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
    if (gl_renderer == nullptr) return false;
    std::string_view text(reinterpret_cast<const char*>(gl_renderer));
    return text.find("llvmpipe") != text.npos || text.find("softpipe") != text.npos ||
           text.find("swrast") != text.npos;
}

SDL_Renderer* software_renderer(SDL_Window* window) {
    // The software renderer then draws into the window's own framebuffer, not a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string_view(info.name) == "software")
            return SDL_CreateRenderer(window, i, 0);
    }
    return nullptr;
}

// Xlib's error handler is one for the whole process, so what it learns is kept here: the X
// window of ours that it watches, and whether a request found that window gone (destroyed by
// the window manager or another client). Xlib's own handler would end the process instead.
std::atomic<unsigned long> watched_x_window{0};
std::atomic<bool> watched_x_window_gone{false};
Display* watched_x_display = nullptr;
int (*x_sync)(Display*, Bool) = nullptr;

int note_x_error(Display*, XErrorEvent* error) {
    if (error->resourceid == watched_x_window) watched_x_window_gone = true;
    return 0;
}

// Watches the window when SDL shows it through X11. Xlib is SDL's own, loaded by SDL at run
// time, so its handler is set through the library SDL loaded.
void watch_x_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (xlib == nullptr) return;
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    auto set_handler = reinterpret_cast<SetHandler>(SDL_LoadFunction(xlib, "XSetErrorHandler"));
    x_sync = reinterpret_cast<int (*)(Display*, Bool)>(SDL_LoadFunction(xlib, "XSync"));
    if (set_handler == nullptr || x_sync == nullptr) return;
    watched_x_window = info.info.x11.window;
    watched_x_window_gone = false;
    watched_x_display = info.info.x11.display;
    set_handler(note_x_error);
}

// Waits for the X server's answers to what was sent, so that an error about a window that is
// gone reaches our handler before SDL puts Xlib's own back on its way out.
void settle_x_requests() {
    if (watched_x_display != nullptr) x_sync(watched_x_display, False);
    watched_x_display = nullptr;
}

}  // namespace

VideoWindow::VideoWindow(int scale, bool fullscreen) {
    // SIGINT and SIGTERM are the programs' own (host/interruption.h), not SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("no display: ") + SDL_GetError();
        return;
    }
    // When no real display answers, SDL falls back to drivers that show nothing.
    std::string_view driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
        error_ = "no display could be opened";
        return;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow("Starfield intro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kUnitWidth * scale, kUnitHeight * scale, flags);
    if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ != nullptr && renders_gl_on_the_cpu(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = software_renderer(window_);
    }
    if (renderer_ == nullptr) {
        error_ = std::string("no window: ") + SDL_GetError();
        return;
    }
    SDL_SetWindowMinimumSize(window_, kUnitWidth, kUnitHeight);
    watch_x_window(window_);
    if (fullscreen) toggle_fullscreen();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
}

VideoWindow::~VideoWindow() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    settle_x_requests();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool VideoWindow::gone() const {
    return watched_x_window_gone;
}

void VideoWindow::show(const pc::Frame& frame) {
    if (gone()) return;
    RgbImage image = render_frame(frame);
    if (texture_ == nullptr || image.width != texture_width_ || image.height != texture_height_) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                     image.width, image.height);
        if (texture_ == nullptr) return;
        // Nearest-neighbour scaling: sharp pixels, never a blur.
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        texture_width_ = image.width;
        texture_height_ = image.height;
    }
    SDL_UpdateTexture(texture_, nullptr, image.rgb.data(), image.width * 3);
    draw();
    SDL_RenderPresent(renderer_);
}

void VideoWindow::redraw() {
    if (gone()) return;
    draw();
    SDL_RenderPresent(renderer_);
}

void VideoWindow::draw() {
    SDL_RenderClear(renderer_);
    if (texture_ == nullptr) return;
    Rectangle drawable = size();
    Rectangle picture = letterbox(drawable.width, drawable.height);
    SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

void VideoWindow::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    // Without a window manager (a bare X server) a fullscreen window keeps its place and size,
    // so it is first made to cover the display itself, and put back afterwards.
    if (fullscreen_) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_Rect display{};
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
}

void VideoWindow::hide() {
    SDL_HideWindow(window_);
}

uint32_t VideoWindow::id() const {
    return SDL_GetWindowID(window_);
}

Rectangle VideoWindow::size() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return {0, 0, width, height};
}

double VideoWindow::refresh_seconds() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
        return 1 / kAssumedRefreshHz;
    return 1.0 / mode.refresh_rate;
}

RgbImage VideoWindow::read_back() {
    // What a presented buffer holds is undefined, so the frame is drawn again and read unshown.
    draw();
    Rectangle drawable = size();
    RgbImage image(drawable.width, drawable.height);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, image.rgb.data(),
                         drawable.width * 3);
    return image;
}

}  // namespace host
