#include "gfx/gfx.h"
#include "intro/assets.h"
#include "intro/frame_loop.h"
#include "intro/intro.h"
#include "intro/music.h"
#include "intro/starfield.h"
#include "pc/program.h"

void intro_main() {
    // The first text has no line end, so ".. Bullshit!" follows it on the same line.
    pc::dos_write("This program requires Microsoft Windows.");
    intro_pause();
    pc::dos_write(".. Bullshit!\r\n");
    intro_pause();

    gfx_init();
    intro.frame = 0;
    gfx_set_palette(0, 255, intro_palette());  // entry 255 keeps what the mode set loaded
    intro_music_start();  // without music the show runs silently, so its status is not needed
    gfx_blit(0, 0, intro_logo());
    gfx_blit(0, 154, intro_panel());
    stars_seed(intro.stars_x.data(), intro.stars_y.data(), intro.stars_colour.data(), kStarCount);

    while (!pc::dos_key_waiting()) {
        intro_frame_pass();
    }

    pc::dos_read_key();
    intro_music_stop();
    gfx_text_mode();
}
