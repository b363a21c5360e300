/*
 * Runs a small tone program in a real window on the private X server and checks what comes out:
 * window pixels, capture files and the state the machine is left in. Each test parses command-line
 * options, builds a front end, checks its status and, where it runs the program, hooks on_retrace
 * first. The hook is called during run() and does the work of a user: it resizes, posts SDL events
 * or reads the window back at chosen simulated times. The checks follow once run() has returned.
 */
#include "host/sdl/window_front_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "host/capture/headless_runner.h"
#include "host/portable/frame_renderer.h"
#include "tests/base/failure_message.h"
#include "tests/e2e/tone_program.h"
#include "tests/host/scratch_folder.h"
#include "tests/host/window/outside_client.h"
#include "tests/host/window/xvfb_environment.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder as its current directory, since captures started by key go
// there. The current directory belongs to the whole process, so these tests cannot share a process
// in parallel.
class WindowFrontEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The skip returns from SetUp at this point, before folder_ is set.
        REQUIRE_XVFB();
        folder_ = host::testing::make_scratch_folder();
        previous_folder_ = fs::current_path();
        fs::current_path(folder_);  // where F11 and F12 put their files
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skip in SetUp; an empty folder_ means there is
        // nothing to undo.
        if (folder_.empty()) {
            return;
        }
        // Step out of the folder before deleting it, or the process would be left in a directory
        // that no longer exists and the next current_path() would fail.
        fs::current_path(previous_folder_);
        fs::remove_all(folder_);
    }

    Options options(std::vector<std::string> args) {
        // The views point into `args`, which is held by value and so outlives the parsing. A parse
        // error fails the test but still returns default options, so the caller runs on.
        std::vector<std::string_view> views(args.begin(), args.end());
        base::Result<ParsedOptions> parsed = parse_options(views);
        if (!parsed) {
            ADD_FAILURE() << parsed.error().message;
            return {};
        }
        return parsed->options;
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    // A file that cannot be opened reads as empty, so two missing files would compare equal;
    // callers must check for content as well.
    std::vector<uint8_t> bytes(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<fs::path> files_ending(const std::string& extension) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().extension() == extension) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
    // Posts a key press without a release. SDL copies the event into its queue, so the local may
    // go out of scope.
    static void push_key(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }

    fs::path folder_, previous_folder_;
    std::ostringstream text_out_, errors_;
};

TEST_F(WindowFrontEndTest, OpensAtTheSizeItsScaleGives) {
    for (int scale : {1, 2, 4}) {
        Options o = options({"--scale", std::to_string(scale), "--no-audio"});
        WindowFrontEnd front_end(o, errors_);
        ASSERT_EQ(failure_message(front_end.status()), "") << "scale " << scale;
        EXPECT_EQ(front_end.window().size(), (Rectangle{0, 0, 320 * scale, 240 * scale}));
    }
}

TEST_F(WindowFrontEndTest, ShowsTheScreenAtFourThreeWithoutBlur) {
    Options o = options({"--scale", "2", "--seconds", "0.6", "--no-audio"});
    WindowFrontEnd front_end(o, errors_);
    ASSERT_EQ(failure_message(front_end.status()), "");
    RgbImage shown, frame_image;
    front_end.on_retrace([&](pc::Machine&, const pc::Frame& frame) {
        // A width of 0 means nothing has been captured yet, so just the first frame after 0.5 s is
        // taken.
        if (shown.width == 0 && frame.time > pc::from_seconds(0.5)) {
            // Drawing this very frame before reading back makes sure the window's pixels and
            // frame_image come from the same frame.
            front_end.window().show(frame);
            shown = front_end.window().read_back();
            frame_image = render_frame(frame);
        }
    });
    RunOutcome outcome = front_end.run(tone::tone_program, text_out_);
    ASSERT_EQ(outcome.exit_status, 0) << errors_.str();
    ASSERT_EQ(shown.width, 640);
    ASSERT_EQ(shown.height, 480);
    // Sharp scaling: every colour in the window is one of the frame's, none a blend.
    auto colours = [](const RgbImage& image) {
        std::set<std::array<uint8_t, 3>> set;
        for (size_t i = 0; i < image.rgb.size(); i += 3) {
            set.insert({image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]});
        }
        return set;
    };
    // Equal sets rule out blended colours and also show that no colour of the frame got lost.
    EXPECT_EQ(colours(shown), colours(frame_image));
    // 4:3: a mode 13h pixel is 2 wide and 2.4 high; the bars' boundaries land in place.
    auto red = [&](int x, int y) { return shown.pixel(x, y)[0]; };
    EXPECT_EQ(red(2 * 30, 100), 255);                           // bar 1 (pure red)
    EXPECT_EQ(red(2 * 10, 100), 0);                             // bar 0 (black)
    EXPECT_EQ(shown.pixel(2 * 30, 2 * 99 * 12 / 10)[0], 255);   // last row of the bars...
    // 2 * 101 * 12 / 10 is 242, and 242 / 2.4 falls in picture row 101.
    EXPECT_NE(shown.pixel(2 * 30, 2 * 101 * 12 / 10)[0], 255);  // ...and the ramp below
}

TEST_F(WindowFrontEndTest, AResizedWindowKeepsFourThreeBetweenBlackBars) {
    Options o = options({"--scale", "2", "--seconds", "0.6", "--no-audio"});
    WindowFrontEnd front_end(o, errors_);
    ASSERT_EQ(failure_message(front_end.status()), "");
    RgbImage shown;
    front_end.on_retrace([&](pc::Machine& machine, const pc::Frame& frame) {
        SDL_Window* window = SDL_GetWindowFromID(front_end.window().id());
        // The size is requested on every retrace up to 0.3 s, and the capture waits until after
        // that, so the new size can take effect first.
        if (machine.now() < pc::from_seconds(0.3)) {
            SDL_SetWindowSize(window, 800, 400);
        } else if (shown.width == 0) {
            front_end.window().show(frame);
            shown = front_end.window().read_back();
        }
    });
    RunOutcome outcome = front_end.run(tone::tone_program, text_out_);
    ASSERT_EQ(outcome.exit_status, 0) << errors_.str();
    ASSERT_EQ(shown.width, 800);
    ASSERT_EQ(shown.height, 400);
    // The picture is 533 x 400 in the middle: black bars of 133 columns on either side.
    auto lit = [&](int x, int y) {
        const uint8_t* p = shown.pixel(x, y);
        return p[0] + p[1] + p[2] > 0;
    };
    for (int y = 0; y < 400; y += 7) {
        // The picture is 400 * 4 / 3 = 533 wide and starts at (800 - 533) / 2 = 133, so it covers
        // columns 133 to 665. Columns 132 and 667 probe right beside its edges, 0 and 799 the
        // window's own.
        EXPECT_FALSE(lit(0, y) || lit(132, y) || lit(667, y) || lit(799, y)) << y;
    }
    EXPECT_TRUE(lit(800 / 2, 100));                                 // a bar in the picture's middle
    // 30 * 533 / 320 is 49, and the + 1 gives column 50 of the picture: its centre, 50.5 * 320 /
    // 533 = 30.3, lies in source column 30. Column 49 would still show source column 29.
    EXPECT_EQ(shown.pixel(133 + 30 * 533 / 320 + 1, 100)[0], 255);  // bar 1, pure red
}

TEST_F(WindowFrontEndTest, CapturesEqualThoseOfAHeadlessRun) {
    // Both runs get the same options apart from the file names, so any difference in the files
    // comes from the front end.
    auto args = [&](const std::string& tag) {
        return std::vector<std::string>{"--seconds",    "1",
                                        "--screenshot", "0.5:" + path(tag + ".png"),
                                        "--wav",        path(tag + ".wav")};
    };
    RunOutcome headless =
        run_headless(options(args("headless")), tone::tone_program, text_out_, errors_);
    ASSERT_EQ(headless.exit_status, 0) << errors_.str();
    WindowFrontEnd front_end(options(args("window")), errors_);
    ASSERT_EQ(failure_message(front_end.status()), "");
    RunOutcome windowed = front_end.run(tone::tone_program, text_out_);
    ASSERT_EQ(windowed.exit_status, 0) << errors_.str();
    // Without the checks on size, captures missing from both runs would pass as equal.
    EXPECT_FALSE(bytes("window.png").empty());
    EXPECT_EQ(bytes("window.png"), bytes("headless.png"));
    EXPECT_GT(bytes("window.wav").size(), 10'000u);
    EXPECT_EQ(bytes("window.wav"), bytes("headless.wav"));
}

TEST_F(WindowFrontEndTest, ClosingTheWindowEndsTheShowWithEverythingPutBack) {
    Options o = options({"--seconds", "20"});
    WindowFrontEnd front_end(o, errors_);
    ASSERT_EQ(failure_message(front_end.status()), "");
    bool closed = false;
    front_end.on_retrace([&](pc::Machine& machine, const pc::Frame&) {
        // The flag keeps the quit event from being posted again on later retraces while the
        // program winds down.
        if (!closed && machine.now() > pc::from_seconds(0.3)) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            closed = true;
        }
    });
    RunOutcome outcome = front_end.run(tone::tone_program, text_out_);
    EXPECT_EQ(outcome.exit_status, 0) << errors_.str();
    EXPECT_TRUE(outcome.report.program_ended);
    // Far below the 20 s limit, so it was the quit event that ended the run.
    EXPECT_LT(outcome.report.virtual_seconds, 1.0);
    EXPECT_TRUE(outcome.report.vectors_changed.empty());
    EXPECT_EQ(outcome.report.imr, outcome.report.imr_at_boot);
    EXPECT_FALSE(outcome.report.speaker_on);
    EXPECT_EQ(outcome.report.video_mode, 0x03);
}

TEST_F(WindowFrontEndTest, AWindowDestroyedFromOutsideEndsTheShowAsClosingDoes) {
    Options o = options({"--seconds", "20"});
    WindowFrontEnd front_end(o, errors_);
    ASSERT_EQ(failure_message(front_end.status()), "");
    bool destroyed = false;
    front_end.on_retrace([&](pc::Machine& machine, const pc::Frame&) {
        // Once the window is gone its id must not be looked up again, so later retraces leave
        // here.
        if (destroyed || machine.now() < pc::from_seconds(0.3)) {
            return;
        }
        destroyed = testing::destroy_from_outside(SDL_GetWindowFromID(front_end.window().id()));
        // A failed ASSERT leaves only this lambda, not the test; the run would go on, which is why
        // `destroyed` is checked again after it.
        ASSERT_TRUE(destroyed);
    });
    // Xlib's own error handler would end this process at the window's next request.
    RunOutcome outcome = front_end.run(tone::tone_program, text_out_);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(outcome.exit_status, 0) << errors_.str();
    EXPECT_TRUE(outcome.report.program_ended);
    EXPECT_LT(outcome.report.virtual_seconds, 6.0);
    EXPECT_EQ(outcome.report.video_mode, 0x03);
}

TEST_F(WindowFrontEndTest, TheFrontEndsOwnKeysNeverReachTheProgram) {
    Options o = options({"--seconds", "5", "--no-audio"});
    WindowFrontEnd front_end(o, errors_);
    ASSERT_EQ(failure_message(front_end.status()), "");
    // The script's position: each retrace posts at most one key and moves on one step, so the keys
    // arrive in order and apart in simulated time. F12 comes after 0.2 s, Alt+Enter after 0.3, F11
    // after 0.4 and 0.6, and q after 0.7.
    int step = 0;
    bool went_fullscreen = false;
    front_end.on_retrace([&](pc::Machine& machine, const pc::Frame&) {
        double t = pc::to_seconds(machine.now());
        if (step == 0 && t > 0.2) {
            push_key(SDLK_F12), ++step;
        } else if (step == 1 && t > 0.3) {
            push_key(SDLK_RETURN, KMOD_LALT), ++step;
        } else if ((step == 2 && t > 0.4) || (step == 3 && t > 0.6)) {
            push_key(SDLK_F11), ++step;  // recording on, then off
        } else if (step == 4 && t > 0.7) {
            // Read before q is posted, while the window is still in use and 0.4 s after Alt+Enter
            // asked for the change.
            went_fullscreen = (SDL_GetWindowFlags(SDL_GetWindowFromID(front_end.window().id())) &
                               SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            push_key(SDLK_q), ++step;
        }
    });
    RunOutcome outcome = front_end.run(tone::tone_program, text_out_);
    EXPECT_EQ(outcome.exit_status, 0) << errors_.str();
    // Only the last key, an ordinary one, ended the program.
    EXPECT_TRUE(outcome.report.program_ended);
    // Had an earlier key got through, the program would have ended soon after 0.2 s instead of
    // just after q.
    EXPECT_NEAR(outcome.report.virtual_seconds, 0.72, 0.05);
    EXPECT_TRUE(went_fullscreen);
    EXPECT_EQ(files_ending(".png").size(), 1u) << errors_.str();
    ASSERT_EQ(files_ending(".wav").size(), 1u) << errors_.str();
    // 44 bytes are the WAV header; 4000 more in 0.2 s means at least 20,000 bytes a second.
    EXPECT_GT(fs::file_size(files_ending(".wav")[0]), 44u + 4000);  // about 0.2 s of sound
    EXPECT_NE(errors_.str().find("screenshot saved to intro-"), std::string::npos) << errors_.str();
}

}  // namespace
}  // namespace host
