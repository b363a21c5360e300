#include "host/sdl/video_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <string_view>

namespace host {
namespace {

constexpr int kUnitWidth = 320, kUnitHeight = 240;  // one scale step of the 4:3 window
constexpr double kAssumedRefreshHz = 60;

// True when the renderer draws with OpenGL emulated on the CPU (Mesa's llvmpipe, softpipe or
// swrast, as under Xvfb or in a virtual machine), or with SDL's software renderer: drawing the
// scaled picture straight into the window's own pixels then costs a fraction of the time.
bool renders_on_the_cpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    std::string_view name = info.name != nullptr ? info.name : "";
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        return true;
    }
    if (name != "opengl" && name != "opengles2") {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* gl_renderer = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
    if (gl_renderer == nullptr) {
        return false;
    }
    std::string_view text(reinterpret_cast<const char*>(gl_renderer));
    return text.find("llvmpipe") != text.npos || text.find("softpipe") != text.npos ||
           text.find("swrast") != text.npos;
}

// The picture's place in a surface, for SDL.
SDL_Rect sdl_rect(const Rectangle& r) {
    return {r.x, r.y, r.width, r.height};
}

// Xlib's error handler is one for the whole process, so what it learns is kept here: the X
// window of ours that it watches, and whether a request found that window gone (destroyed by
// the window manager or another client). Xlib's own handler would end the process instead.
std::atomic<unsigned long> watched_x_window{0};
std::atomic<bool> watched_x_window_gone{false};
Display* watched_x_display = nullptr;
int (*x_sync)(Display*, Bool) = nullptr;

int note_x_error(Display*, XErrorEvent* error) {
    if (error->resourceid == watched_x_window) {
        watched_x_window_gone = true;
    }
    return 0;
}

// Watches the window when SDL shows it through X11. Xlib is SDL's own, loaded by SDL at run
// time, so its handler is set through the library SDL loaded.
void watch_x_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (xlib == nullptr) {
        return;
    }
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    auto set_handler = reinterpret_cast<SetHandler>(SDL_LoadFunction(xlib, "XSetErrorHandler"));
    x_sync = reinterpret_cast<int (*)(Display*, Bool)>(SDL_LoadFunction(xlib, "XSync"));
    if (set_handler == nullptr || x_sync == nullptr) {
        return;
    }
    watched_x_window = info.info.x11.window;
    watched_x_window_gone = false;
    watched_x_display = info.info.x11.display;
    set_handler(note_x_error);
}

// Waits for the X server's answers to what was sent, so that an error about a window that is
// gone reaches our handler before SDL puts Xlib's own back on its way out.
void settle_x_requests() {
    if (watched_x_display != nullptr) {
        x_sync(watched_x_display, False);
    }
    watched_x_display = nullptr;
}

}  // namespace

VideoWindow::VideoWindow(int scale, bool fullscreen) {
    // SIGINT and SIGTERM are the programs' own (host/interruption.h), not SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        status_ = base::Error{std::string("no display: ") + SDL_GetError()};
        return;
    }
    // When no real display answers, SDL falls back to drivers that show nothing.
    std::string_view driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy" || driver == "evdev") {
        status_ = base::Error{"no display could be opened"};
        return;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow("Starfield intro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kUnitWidth * scale, kUnitHeight * scale, flags);
    if (window_ != nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    }
    if (renderer_ != nullptr && renders_on_the_cpu(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        // The window's own pixels then, not a GL texture behind them.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_GetWindowSurface(window_) == nullptr) {
            window_ = nullptr;
        }
    }
    if (window_ == nullptr || (renderer_ == nullptr && SDL_GetWindowSurface(window_) == nullptr)) {
        status_ = base::Error{std::string("no window: ") + SDL_GetError()};
        return;
    }
    SDL_SetWindowMinimumSize(window_, kUnitWidth, kUnitHeight);
    watch_x_window(window_);
    if (fullscreen) {
        toggle_fullscreen();
    }
    if (renderer_ != nullptr) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    }
    redraw();
}

VideoWindow::~VideoWindow() {
    SDL_FreeSurface(staging_);
    if (texture_ != nullptr) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    settle_x_requests();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool VideoWindow::gone() const {
    return watched_x_window_gone;
}

void VideoWindow::show(const pc::Frame& frame) {
    if (gone() || !picture_.take(frame)) {
        return;
    }
    if (renderer_ != nullptr) {
        upload();
    }
    draw(true);
    present();
}

void VideoWindow::redraw() {
    if (gone()) {
        return;
    }
    draw(false);
    present();
}

void VideoWindow::present() {
    if (renderer_ != nullptr) {
        SDL_RenderPresent(renderer_);
    } else {
        SDL_UpdateWindowSurface(window_);
    }
}

void VideoWindow::upload() {
    const int width = picture_.width(), height = picture_.height();
    if (texture_ == nullptr || width != texture_width_ || height != texture_height_) {
        if (texture_ != nullptr) {
            SDL_DestroyTexture(texture_);
        }
        texture_width_ = texture_height_ = 0;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, width, height);
        if (texture_ == nullptr) {
            return;
        }
        // Nearest-neighbour scaling: sharp pixels, never a blur.
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        texture_width_ = width;
        texture_height_ = height;
    }
    SDL_UpdateTexture(texture_, nullptr, picture_.pixels().data(), width * 4);
}

void VideoWindow::draw(bool changes_only) {
    Rectangle drawable = size();
    Rectangle picture = letterbox(drawable.width, drawable.height);
    if (renderer_ != nullptr) {
        // Only the bars need clearing; a picture that fills the window covers everything.
        if (texture_ == nullptr || picture != drawable) {
            SDL_RenderClear(renderer_);
        }
        if (texture_ == nullptr) {
            return;
        }
        SDL_Rect target = sdl_rect(picture);
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return;
    }
    // The window's pixels keep what was drawn last, unless the window got new ones.
    const Rectangle place_drawn = {surface->w, surface->h, picture.width, picture.height};
    changes_only = changes_only && surface == drawn_surface_ && place_drawn == place_drawn_;
    drawn_surface_ = surface;
    place_drawn_ = place_drawn;
    if (!changes_only && (picture_.width() == 0 || picture != drawable)) {
        SDL_FillRect(surface, nullptr, 0);
    }
    if (picture_.width() == 0 || picture.width <= 0 || picture.height <= 0) {
        return;
    }
    // The picture is scaled once, into the window's pixels when they are of its format, or
    // into a surface of its format that is then copied across.
    SDL_Surface* into = surface;
    Rectangle place = picture;
    if (surface->format->format != SDL_PIXELFORMAT_XRGB8888) {
        if (staging_ == nullptr || staging_->w != picture.width || staging_->h != picture.height) {
            changes_only = false;
            SDL_FreeSurface(staging_);
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32,
                                                      SDL_PIXELFORMAT_XRGB8888);
            if (staging_ == nullptr) {
                return;
            }
        }
        into = staging_;
        place = {0, 0, picture.width, picture.height};
    }
    if (SDL_LockSurface(into) != 0) {
        return;
    }
    const size_t pitch_pixels = size_t(into->pitch) / sizeof(uint32_t);
    uint32_t* first =
        static_cast<uint32_t*>(into->pixels) + size_t(place.y) * pitch_pixels + size_t(place.x);
    picture_.scale(picture.width, picture.height, first, pitch_pixels, changes_only);
    SDL_UnlockSurface(into);
    if (into != surface) {
        SDL_Rect target = sdl_rect(picture);
        SDL_BlitSurface(staging_, nullptr, surface, &target);
    }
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
    if (renderer_ != nullptr) {
        SDL_GetRendererOutputSize(renderer_, &width, &height);
    } else {
        SDL_GetWindowSizeInPixels(window_, &width, &height);
    }
    return {0, 0, width, height};
}

double VideoWindow::refresh_seconds() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
        return 1 / kAssumedRefreshHz;
    }
    return 1.0 / mode.refresh_rate;
}

RgbImage VideoWindow::read_back() {
    // What a presented buffer holds is undefined, so the frame is drawn again and read unshown.
    draw(false);
    Rectangle drawable = size();
    RgbImage image(drawable.width, drawable.height);
    if (renderer_ != nullptr) {
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, image.rgb.data(),
                             drawable.width * 3);
        return image;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || SDL_LockSurface(surface) != 0) {
        return image;
    }
    SDL_ConvertPixels(std::min(drawable.width, surface->w), std::min(drawable.height, surface->h),
                      surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_RGB24, image.rgb.data(), drawable.width * 3);
    SDL_UnlockSurface(surface);
    return image;
}

}  // namespace host
