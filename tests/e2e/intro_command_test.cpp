// The `intro` executable as a user meets it: exit statuses, messages and files.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "host/cli/version.h"
#include "intro/intro.h"
#include "tests/e2e/intro_command.h"
#include "tests/host/output_targets.h"

namespace e2e {
namespace {

// Status 2 stands for a command line that is refused, while the tests below expect 1 from a
// command that was understood and then failed. Scripts can tell the two apart, so a new check of
// the arguments has to end with 2.
TEST_F(IntroCommand, BadUsageExitsWithStatusTwoAndAMessage) {
    // The shell splits each string into words, so "--seconds" arrives with its value absent and
    // "--seconds -3" as an option and a negative value. The --clock text has the right form but
    // names 30 February, so checking the pattern alone would let it through.
    for (const char* arguments : {"--seconds", "--seconds -3", "--bogus", "--sb 220,7,1",
                                  "--memory lots", "--clock 2027-02-30T00:00:00"}) {
        Invocation result = invoke(arguments);
        EXPECT_EQ(result.exit_status, 2) << arguments;
        EXPECT_NE(result.output.find("intro: "), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("--help"), std::string::npos) << result.output;
    }
}

TEST_F(IntroCommand, HelpListsTheOptions) {
    Invocation result = invoke("--help");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(result.output.find("--screenshot S:FILE.png"), std::string::npos) << result.output;
}

TEST_F(IntroCommand, AHeadlessRunWritesItsReport) {
    // path() gives the full name for the command line, whereas file_bytes() takes the bare name
    // within the test's folder.
    Invocation result = invoke("--headless --seconds 0.5 --report " + path("r.json"));
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_FALSE(file_bytes("r.json").empty());
}

TEST_F(IntroCommand, AVideoWithoutFfmpegIsRefusedClearlyAndLeavesNoFile) {
    // The assignment stands in front of the command, so it holds for this one process: a search of
    // PATH there finds no ffmpeg, whatever the machine has installed.
    Invocation result = invoke("--headless --seconds 0.5 --video " + path("v.mp4"),
                               INTRO_EXECUTABLE, "PATH=/nonexistent");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.output.find("ffmpeg"), std::string::npos) << result.output;
    // An empty folder rules out a working file left behind as well as a v.mp4.
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(IntroCommand, AVideoHoldsPictureAndSoundAndNothingElseIsLeft) {
    // ffprobe comes with ffmpeg and is needed below to read the result. When it is not installed
    // the shell itself exits with a nonzero status, so no separate lookup is needed.
    Invocation ffprobe = invoke("-version", "ffprobe");
    if (ffprobe.exit_status != 0) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    Invocation result = invoke("--headless --seconds 4 --video " + path("v.mp4"));
    ASSERT_EQ(result.exit_status, 0) << result.output;
    // With csv=p=0 ffprobe leaves out the section name, so each stream prints one bare word on its
    // own line, in stream order: picture first, then sound.
    Invocation streams =
        invoke("-v error -show_entries stream=codec_type -of csv=p=0 " + path("v.mp4"), "ffprobe");
    EXPECT_EQ(streams.output, "video\naudio\n");
    // The braces make the end iterator, so this counts the folder's entries. One entry means that
    // v.mp4 stands alone, without an intermediate sound or picture file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);
}

TEST_F(IntroCommand, AnUnwritableOutputFailsBeforeTheRunAndWritesNothing) {
    // The folder "missing" does not exist, so creating x.wav fails, while r.json could be created.
    // The order matters: the good output comes second and must still not appear.
    Invocation result = invoke("--headless --seconds 0.5 --wav " + path("missing/x.wav") +
                               " --report " + path("r.json"));
    EXPECT_EQ(result.exit_status, 1);
    // The whole output is compared, not searched. The start-up text would show up here if the show
    // had begun before the outputs were checked.
    EXPECT_EQ(result.output,
              "intro: " + path("missing/x.wav") + ": cannot create: No such file or directory\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(IntroCommand, TheStartUpJokeStandsOnOneLineOfStandardOutput) {
    Invocation result = invoke("--headless --seconds 3 --no-sound-card");
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_NE(result.output.find("This program requires Microsoft Windows... Bullshit!\n"),
              std::string::npos)
        << result.output;
}

TEST_F(IntroCommand, DumpModuleWritesTheBuiltInSong) {
    Invocation result = invoke("--dump-module " + path("song.dsm"));
    EXPECT_EQ(result.exit_status, 0) << result.output;
    std::vector<uint8_t> song = file_bytes("song.dsm");
    // An assertion that ends the test, because the next check reads four bytes from the start and
    // would run past the end of a shorter file.
    ASSERT_GT(song.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(song.begin(), song.begin() + 4),
              (std::vector<uint8_t>{0x44, 0x53, 0x4D, 0x10}));  // the module signature
    std::span<const uint8_t> built_in = intro_module_bytes();
    // The form with four iterators also compares the lengths, so a file cut short or with bytes
    // added fails. The expected bytes are linked into this test, which therefore has to be built
    // from the same song as the executable.
    EXPECT_TRUE(std::equal(song.begin(), song.end(), built_in.begin(), built_in.end()));

    Invocation refused = invoke("--dump-module " + path("missing/song.dsm"));
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_NE(refused.output.find("missing/song.dsm"), std::string::npos) << refused.output;
}

// Each output of a run, with the extension its file name takes.
struct OutputOption {
    // It includes the space or the "1:" before the name, so a test appends the path directly:
    // "--screenshot 1:" and a path give a picture taken at second 1.
    const char* option;  // the text before the file name
    const char* extension;
};
// Video is left out because it depends on ffmpeg; it has a test of its own that can be skipped
// without losing these.
constexpr OutputOption kOutputs[] = {
    {"--wav ", ".wav"}, {"--report ", ".json"}, {"--screenshot 1:", ".png"}};

TEST_F(IntroCommand, AnOutputGivenAsASymlinkIsWrittenThroughIt) {
    for (const OutputOption& output : kOutputs) {
        SCOPED_TRACE(output.option);
        // Each round begins with an empty folder, since the list of entries at its end must hold
        // this round's two names and no others.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        const std::string real = std::string("real") + output.extension;
        const std::string link = std::string("link") + output.extension;
        host::testing::write_text(path(real), "old");
        // The link's target is a bare name, which the system resolves from the folder of the link
        // and not from the working directory.
        std::filesystem::create_symlink(real, path(link));
        Invocation result =
            invoke("--headless --seconds 1 " + std::string(output.option) + path(link));
        EXPECT_EQ(result.exit_status, 0) << result.output;
        // Writing a new file and renaming it over the given name would turn the link into a
        // regular file and leave the target old.
        EXPECT_TRUE(std::filesystem::is_symlink(path(link)));
        // The target held the three bytes "old", so a larger size shows that the new content went
        // to it.
        EXPECT_GT(file_bytes(real).size(), 3u);
        EXPECT_EQ(host::testing::entries(folder_), link + " " += real);
    }
    // Here the target does not exist yet: the link dangles, and the dump has to create real.dsm
    // through it.
    std::filesystem::create_symlink("real.dsm", path("link.dsm"));
    EXPECT_EQ(invoke("--dump-module " + path("link.dsm")).exit_status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.dsm")));
    EXPECT_EQ(file_bytes("real.dsm").size(), intro_module_bytes().size());
}

TEST_F(IntroCommand, AFullDeviceFailsTheRunAndNoOtherOutputIsReplaced) {
    // Making a device node takes a privilege that test machines often withhold. Trying it once
    // here lets the loop below leave the result of its own calls unchecked.
    if (!host::testing::make_device(path("probe"), host::testing::kFullDevice)) {
        GTEST_SKIP() << "this process may not make device nodes";
    }
    std::filesystem::remove(path("probe"));
    for (const OutputOption& output : kOutputs) {
        SCOPED_TRACE(output.option);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        const std::string full = path(std::string("full") + output.extension);
        host::testing::make_device(full, host::testing::kFullDevice);
        // Another output of the same run, there from before.
        const bool other_is_report = std::string(output.option) == "--wav ";
        // The second output must differ from the option under test: --wav is paired with a report,
        // --report and --screenshot with a WAV file.
        const std::string other = other_is_report ? "other.json" : "other.wav";
        host::testing::write_text(path(other), "old");
        Invocation result = invoke("--headless --seconds 1 " + std::string(output.option) + full +
                                   (other_is_report ? " --report " : " --wav ") + path(other));
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_NE(result.output.find("intro: " + full + ": cannot write: No space left on device"),
                  std::string::npos)
            << result.output;
        // The node must still be a device. A rename over it would succeed and hide the full device
        // behind a regular file.
        EXPECT_TRUE(std::filesystem::is_character_file(full));
        EXPECT_EQ(host::testing::read_text(path(other)), "old");
        // Two entries are the device and the other output; a third would be a working file that
        // the failed run forgot.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 2);
    }
    host::testing::make_device(path("full.dsm"), host::testing::kFullDevice);
    Invocation dump = invoke("--dump-module " + path("full.dsm"));
    EXPECT_EQ(dump.exit_status, 1);
    EXPECT_NE(dump.output.find("No space left on device"), std::string::npos) << dump.output;
    EXPECT_TRUE(std::filesystem::is_character_file(path("full.dsm")));
}

TEST_F(IntroCommand, AFailedRunReplacesNoFile) {
    host::testing::write_text(path("kept.wav"), "old");
    // A picture at second 0 is asked for before any frame has been shown, so the run fails
    // although its WAV output could be written. That good output must keep its old content too.
    Invocation result = invoke("--headless --seconds 1 --wav " + path("kept.wav") +
                               " --screenshot 0:" + path("s.png"));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.output.find("no frame was shown"), std::string::npos) << result.output;
    EXPECT_EQ(host::testing::read_text(path("kept.wav")), "old");
    EXPECT_EQ(host::testing::entries(folder_), "kept.wav");
}

TEST_F(IntroCommand, AReportToTheFileOfStandardOutputFollowsWhatWasPrinted) {
    // The link leads to whatever the opening process has as standard output, so the report and the
    // printed text end up in the same file.
    std::filesystem::create_symlink("/proc/self/fd/1", path("my-stdout"));
    // The redirection is part of the arguments and so comes before the 2>&1 that invoke() appends.
    // Standard error therefore goes to out.txt as well.
    Invocation result = invoke("--headless --seconds 1 --no-sound-card --report " +
                               path("my-stdout") + " >" + path("out.txt"));
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_TRUE(std::filesystem::is_symlink(path("my-stdout")));
    const std::string printed = host::testing::read_text(path("out.txt"));
    // rfind with position 0 tests only the start of the text. Opening the report's file with
    // truncation, or writing it from offset 0, would destroy this first line.
    EXPECT_EQ(printed.rfind("This program requires Microsoft Windows.", 0), 0u) << printed;
    EXPECT_NE(printed.find("{\"virtual_seconds\": 1.0"), std::string::npos) << printed;
}

TEST_F(IntroCommand, AVideoThroughASymlinkOrToAFullDevice) {
    if (invoke("-version", "ffprobe").exit_status != 0) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    std::filesystem::create_symlink("real.mp4", path("link.mp4"));
    Invocation linked = invoke("--headless --seconds 1 --video " + path("link.mp4"));
    EXPECT_EQ(linked.exit_status, 0) << linked.output;
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.mp4")));
    EXPECT_GT(file_bytes("real.mp4").size(), 1000u);
    EXPECT_EQ(host::testing::entries(folder_), "link.mp4 real.mp4");
    // The skip comes only now, so the symlink half has been checked even where device nodes are
    // not allowed.
    if (!host::testing::make_device(path("full.mp4"), host::testing::kFullDevice)) {
        GTEST_SKIP() << "this process may not make device nodes";
    }
    Invocation full = invoke("--headless --seconds 1 --video " + path("full.mp4"));
    EXPECT_EQ(full.exit_status, 1);
    EXPECT_NE(full.output.find(path("full.mp4") + ": cannot write: No space left on device"),
              std::string::npos)
        << full.output;
    EXPECT_TRUE(std::filesystem::is_character_file(path("full.mp4")));
    EXPECT_EQ(host::testing::entries(folder_), "full.mp4 link.mp4 real.mp4");
}

TEST_F(IntroCommand, EachOutputGoesToStandardOutputAsDash) {
    struct Case {
        const char* arguments;
        // A std::string and not a C string, because the bytes expected of an MP4 file are zeros,
        // which would end a C string at once.
        std::string starts_with;
    };
    // Each case expects the first bytes of its format. An MP4 file opens with a box size of four
    // bytes, highest first, so the first three are zero for a box shorter than 256 bytes.
    const Case cases[] = {
        {"--headless --seconds 1 --wav -", "RIFF"},
        {"--headless --seconds 1 --report -", "{\"virtual_seconds\": 1.0"},
        {"--headless --seconds 1 --screenshot 1:-", "\x89PNG\r\n"},
        {"--headless --seconds 1 --video -", std::string("\0\0\0", 3)},  // an MP4 box's size
        {"--dump-module -", "DSM\x10"},
    };
    const bool ffmpeg = invoke("-version", "ffprobe").exit_status == 0;
    for (const Case& c : cases) {
        // Only the video case is passed over without ffmpeg; skipping the test would lose the
        // other four.
        if (!ffmpeg && std::string(c.arguments).find("--video") != std::string::npos) {
            continue;
        }
        SCOPED_TRACE(c.arguments);
        // The shell applies redirections from left to right: standard error first joins the pipe
        // that invoke() reads, then standard output alone moves to the file. The two can thus be
        // checked separately.
        Invocation result = invoke(c.arguments, INTRO_EXECUTABLE, "", path("stdout"));
        EXPECT_EQ(result.exit_status, 0) << result.output;
        const std::string printed = host::testing::read_text(path("stdout"));
        EXPECT_EQ(printed.rfind(c.starts_with, 0), 0u) << printed.substr(0, 40);
        // The program's own text leaves standard output to the file.
        EXPECT_EQ(printed.find("This program requires"), std::string::npos);
        if (std::string(c.arguments).starts_with("--headless")) {
            EXPECT_NE(result.output.find("This program requires"), std::string::npos);
        }
    }
    EXPECT_EQ(host::testing::entries(folder_), "stdout");
    // Two outputs on one stream would mix their bytes, so this is refused as bad usage, with
    // status 2.
    Invocation twice = invoke("--headless --seconds 1 --wav - --report -");
    EXPECT_EQ(twice.exit_status, 2);
    EXPECT_NE(twice.output.find("only one output can go to standard output"), std::string::npos);
}

TEST_F(IntroCommand, TimesTheVirtualClockCannotHoldAreRefusedWithTheLargest) {
    // The limit is 9,000,000 seconds, and it holds for each option that takes a time. The values
    // lie far above it, beyond 64 bits (twenty nines), at 10,000,000, and only half a second over.
    for (const char* arguments :
         {"--headless --seconds 1e12", "--headless --key-at 99999999999999999999",
          "--headless --screenshot 1e7:x.png", "--headless --seconds 9000000.5"}) {
        SCOPED_TRACE(arguments);
        Invocation result = invoke(arguments);
        EXPECT_EQ(result.exit_status, 2);
        EXPECT_NE(result.output.find(" 9000000"), std::string::npos) << result.output;
    }
}

TEST_F(IntroCommand, WithoutADisplayARunNeedsAnEnd) {
    // env removes the variables for this one command, so the test gives the same result on a
    // desktop and on a build machine. It fits the environment argument because invoke() simply
    // puts that text before the program.
    const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY";
    Invocation endless = invoke("", INTRO_EXECUTABLE, no_display);
    EXPECT_EQ(endless.exit_status, 1);
    EXPECT_EQ(endless.output,
              "intro: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); to run without "
              "one, give the run an end: intro --headless --seconds S (with --video FILE.mp4 to "
              "watch it afterwards)\n");
    // Without --headless but with an end, the missing display is no error: the run goes headless
    // by itself and says so.
    Invocation ending = invoke("--seconds 0.5 --no-sound-card", INTRO_EXECUTABLE, no_display);
    EXPECT_EQ(ending.exit_status, 0);
    EXPECT_NE(ending.output.find("running headless for 0.5 s"), std::string::npos) << ending.output;
}

TEST_F(IntroCommand, VersionShortHelpAndTheEndOfTheOptions) {
    EXPECT_EQ(invoke("--version").output, "intro " + std::string(cli::project_version()) + "\n");
    Invocation help = invoke("--help");
    EXPECT_EQ(invoke("-h").output, help.output);
    EXPECT_EQ(invoke("--headless --seconds 0.5 --").exit_status, 0);
    // After "--" nothing is read as an option, so "--seconds" becomes a plain argument, which the
    // program does not take. The same words before the "--" are accepted above.
    Invocation after = invoke("--headless -- --seconds 0.5");
    EXPECT_EQ(after.exit_status, 2);
    EXPECT_NE(after.output.find("unexpected argument '--seconds'"), std::string::npos);
}

TEST_F(IntroCommand, TextThatCannotBeWrittenFailsTheCommand) {
    if (!host::testing::make_device(path("full"), host::testing::kFullDevice)) {
        GTEST_SKIP() << "this process may not make device nodes";
    }
    // The cases cover text printed without a run, the start-up text of a run, and a report sent to
    // standard output. Buffered text may meet the error only when it is flushed, so ignoring a
    // failed flush would end with status 0.
    for (const char* arguments : {"--help", "--version", "--headless --seconds 1 --no-sound-card",
                                  "--headless --seconds 1 --report -"}) {
        SCOPED_TRACE(arguments);
        Invocation result = invoke(arguments, INTRO_EXECUTABLE, "", path("full"));
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_NE(
            result.output.find("intro: standard output: cannot write: No space left on device"),
            std::string::npos)
            << result.output;
    }
}

// A reader of standard output that goes away has what it wanted: the run stops, says nothing,
// keeps what it captured and ends with exit status 141, as the standard tools do.
TEST_F(IntroCommand, AClosedPipeOnStandardOutputEndsTheRunQuietly) {
    // Standard output is a pipe whose reader has already gone, whatever the machine's load:
    // a FIFO opened for writing while this shell reads it, and then no longer read.
    const std::string fifo = path("fifo");
    // The program is empty, so the first argument is a whole shell command. Descriptor 4 opens the
    // FIFO for reading and writing, which does not wait for a partner; with that reader there,
    // opening 5 for writing does not block either. Closing 4 then leaves a pipe without a reader
    // before intro starts. The exit status travels through a file, because invoke() sees only the
    // status of the last cat. The 3000 seconds keep the run from reaching its own end first.
    const Invocation closed =
        invoke("sh -c 'mkfifo " + fifo + " && exec 4<>" + fifo + " 5>" + fifo + " 4<&- && " +
                   std::string(INTRO_EXECUTABLE) + " --headless --seconds 3000 --wav " +
                   path("w.wav") + " >&5 2>" + path("errors") + "; echo $? >" + path("status") +
                   "'; cat " + path("errors") + " " + path("status"),
               "");
    // 141 is 128 plus 13, the number of SIGPIPE. The errors file is printed before the status, so
    // any message would stand in front of the number and fail the comparison.
    EXPECT_EQ(closed.output, "141\n");
    // Zero is accepted, since the pipe can break before any sound has been recorded.
    EXPECT_GE(host::testing::complete_wav_data_bytes(host::testing::read_text(path("w.wav"))), 0);
}

TEST_F(IntroCommand, WindowOnlyOptionsInAHeadlessRunAreWarnedOf) {
    Invocation result =
        invoke("--headless --seconds 0.5 --no-sound-card --scale 2 --fullscreen --no-audio");
    EXPECT_EQ(result.exit_status, 0);
    // The needle runs from "intro: " to the line end, so each option needs a warning line of its
    // own; one line naming all three would fail.
    for (const char* option : {"--scale", "--fullscreen", "--no-audio"}) {
        EXPECT_NE(result.output.find(std::string("intro: ") + option +
                                     " has no effect in a headless run\n"),
                  std::string::npos)
            << result.output;
    }
}

TEST_F(IntroCommand, FfmpegsTroubleIsToldInOurWords) {
    if (invoke("-version", "ffprobe").exit_status != 0) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    Invocation quiet = invoke("--headless --seconds 0.5 --video " + path("v.xyz"));
    EXPECT_EQ(quiet.exit_status, 1);
    EXPECT_NE(quiet.output.find(path("v.xyz") + ": ffmpeg knows no video format by the extension "
                                                "'.xyz'"),
              std::string::npos)
        << quiet.output;
    EXPECT_EQ(quiet.output.find("partial"), std::string::npos) << quiet.output;
    // With --verbose ffmpeg's own words come through. The text searched for is ffmpeg's, so a
    // change of its wording would fail this check without any change in intro.
    Invocation verbose = invoke("--headless --seconds 0.5 --verbose --video " + path("v.xyz"));
    EXPECT_NE(verbose.output.find("Unable to find a suitable output format"), std::string::npos)
        << verbose.output;
    EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(IntroCommand, AVideoFollowsTheAspect) {
    if (invoke("-version", "ffprobe").exit_status != 0) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    for (const char* aspect : {"native", "4:3"}) {
        SCOPED_TRACE(aspect);
        // Both rounds write the same v.mp4, so the test must stop if a run fails: ffprobe would
        // otherwise read the file of the round before.
        ASSERT_EQ(invoke("--headless --seconds 0.3 --aspect " + std::string(aspect) + " --video " +
                         path("v.mp4"))
                      .exit_status,
                  0);
        Invocation size = invoke(
            "-v error -select_streams v -show_entries "
            "stream=width,height,display_aspect_ratio -of csv=p=0 " +
                path("v.mp4"),
            "ffprobe");
        // Both videos are shown at 4:3. The stretched one has square pixels, 1600 to 1200. The
        // native one keeps 640 x 400 and marks its pixels as narrower, 5:6, so 640 x 5/6 is about
        // 533, and 533 to 400 is again 4:3.
        EXPECT_EQ(size.output, std::string(aspect) == "4:3" ? "1600,1200,4:3\n" : "640,400,4:3\n");
    }
}

}  // namespace
}  // namespace e2e
