// The window that shows the machine's screen: 4:3 with black bars in a window of any size,
// scaled without blur, optionally fullscreen, presented in step with the display's refresh.
// A frame that looks as the last one shown did is not presented again.
//
//     VideoWindow window(3, false);          // 960 x 720
//     if (!window.status()) ...              // no display
//     window.show(frame);                    // returns after the next vertical blank
#pragma once
#include <SDL.h>

#include "base/result.h"
#include "host/portable/letterbox.h"
#include "host/portable/rgb_image.h"
#include "host/sdl/window_picture.h"
#include "pc/machine.h"

namespace host {

class VideoWindow {
  public:
    VideoWindow(int scale, bool fullscreen);
    ~VideoWindow();
    VideoWindow(const VideoWindow&) = delete;
    VideoWindow& operator=(const VideoWindow&) = delete;

    const base::Result<void>& status() const { return status_; }  // failed: no window could open
    // True once the window was destroyed from outside (by the window manager, another client).
    bool gone() const;

    void show(const pc::Frame& frame);
    void redraw();  // the last frame again, after a resize
    void toggle_fullscreen();
    void hide();

    uint32_t id() const;
    Rectangle size() const;          // the window's drawable size
    double refresh_seconds() const;  // the display's refresh period
    RgbImage read_back();            // the last frame as drawn, at the drawable size

  private:
    void upload();
    // Draws the picture; with `changes_only`, where the window keeps its pixels, only what the
    // last frame changed.
    void draw(bool changes_only);
    void present();

    base::Result<void> status_;
    SDL_Window* window_ = nullptr;
    // With a GPU the renderer's texture holds the picture and the GPU scales it. Where drawing
    // would run on the processor there is no renderer: the picture is scaled once, straight
    // into the window's own pixels.
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* staging_ = nullptr;  // for window pixels of another format than the picture's
    SDL_Surface* drawn_surface_ = nullptr;  // the window's pixels drawn last, and at what size
    Rectangle place_drawn_{};
    int texture_width_ = 0, texture_height_ = 0;
    Picture picture_;  // the look of the frame last shown
    bool fullscreen_ = false;
    SDL_Rect windowed_{};  // where the window was before fullscreen
};

}  // namespace host
