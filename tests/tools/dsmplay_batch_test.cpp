// dsmplay over a collection in one run: a folder of good and broken modules (and a file that is
// no module) with a file after it, taken in name order on several threads, each file's output
// in its place and the same as the file run alone, the broken ones reported by name, and the
// exit status 1 when any failed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/import/mod_builder.h"
#include "tests/player/module_builder.h"
#include "tests/tools/dsmplay_run.h"

namespace {

// Title and note differ from file to file, so that output put in the wrong place or taken from the
// wrong module does not compare equal.
std::vector<uint8_t> dsm_song(const std::string& title, uint8_t note) {
    test_module::ModuleBuilder b;
    b.title = title;
    b.channels = 2;
    b.speed = 1;
    b.orders = {0};
    b.add_sample({.data = test_module::ramp(2000), .loop_start = 500, .loop_end = 2000});
    b.event(0, 0, 0, {.note = note, .instrument = 1});
    b.event(0, 3, 1, {.note = uint8_t(note + 5), .instrument = 1, .volume = 30});
    return b.build();
}

std::vector<uint8_t> mod_song(const std::string& title) {
    test_mod::ModBuilder b;
    b.title = title;
    b.channels = 8;
    b.tag = "8CHN";
    b.samples.push_back({.data = test_mod::ramp(1000), .name = "ramp"});
    // Command F with a parameter of 1 sets the speed to one tick a row, which keeps the render
    // short.
    b.cell(0, 0, 5, {.period = 428, .sample = 1, .command = 0xF, .param = 1});
    return b.build();
}

// Builds the collection afresh for each test and runs the program on it with the two output
// streams kept apart. good() and broken() are the expected results of that set-up: a file added in
// SetUp belongs in one of them, at its place in the order, unless the batch is to pass over it as
// it does notes.txt.
class DsmplayBatch : public DsmplayCli {
  protected:
    void SetUp() override {
        DsmplayCli::SetUp();
        fs::create_directories(dir_ / "collection" / "sub");
        write("collection/01_first.dsm", dsm_song("first", 25));
        std::vector<uint8_t> cut = dsm_song("cut", 30);
        // The sample alone is 2000 bytes, so the file keeps its beginning and is merely short at
        // the end.
        cut.resize(cut.size() - 100);
        write("collection/02_cut.dsm", cut);
        write("collection/03_tune.mod", mod_song("tune"));
        write("collection/notes.txt", {'n', 'o', 't', 'e', '\n'});
        write("collection/sub/04_deep.dsm", dsm_song("deep", 37));
        std::vector<uint8_t> bad_mod = mod_song("bad");
        // A MOD file has 1084 bytes up to the end of its tag: 20 of title, 31 * 30 of samples, 2 +
        // 128 of song length and orders, and 4 of tag. An eight-channel pattern is 64 * 8 * 4 =
        // 2048 bytes, so 1000 of them cut it short.
        bad_mod.resize(1084 + 1000);  // the tag, and half of the pattern
        write("collection/sub/05_bad.mod", bad_mod);
        write("extra.dsm", dsm_song("extra", 49));
    }

    // The files that play, in the order the batch takes them.
    std::vector<std::string> good() const {
        return {path("collection/01_first.dsm"), path("collection/03_tune.mod"),
                path("collection/sub/04_deep.dsm"), path("extra.dsm")};
    }
    // In batch order too, because expect_broken_reported() looks for the messages in this
    // sequence.
    std::vector<std::string> broken() const {
        return {path("collection/02_cut.dsm"), path("collection/sub/05_bad.mod")};
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string collection() const { return path("collection") + " " + path("extra.dsm"); }

    // Standard output alone, with standard error in `errors_`.
    ProgramRun run(const std::string& args) {
        // The shell sends standard error to a file so that shell.output is standard output alone.
        // The file is removed again after it is read, so it does not turn up among the outputs.
        const std::string errors = path("errors.txt");
        const ShellRun shell =
            run_shell(std::string(DSMPLAY_EXECUTABLE) + " " + args + " 2>" + errors);
        std::ifstream in(errors);
        errors_.assign(std::istreambuf_iterator<char>(in), {});
        fs::remove(errors);
        return {WEXITSTATUS(shell.wait_status), shell.output};
    }

    // Each broken file once on standard error, by name, in order, and nothing else there.
    void expect_broken_reported() const {
        // `at` moves past each message found, so the next has to come later in the text: the right
        // messages in the wrong order fail.
        size_t at = 0;
        for (const std::string& file : broken()) {
            const size_t found = errors_.find("dsmplay: " + file + ": ", at);
            ASSERT_NE(found, std::string::npos) << file << " in\n" << errors_;
            at = found + 1;
        }
        // Two lines, one for each broken file. Together with the two messages found above, this
        // leaves no room for a further line.
        EXPECT_EQ(std::count(errors_.begin(), errors_.end(), '\n'), 2) << errors_;
    }

    // Belongs to the latest run() and is replaced by the next, so a test has to check it before it
    // runs the program again.
    std::string errors_;
};

TEST_F(DsmplayBatch, InfoJsonIsOneObjectPerFileInOrderAsEachAlone) {
    // One thread, several threads, and the program's own choice have to give the same output.
    for (const char* jobs : {"-j 1", "-j 4", ""}) {
        const ProgramRun batch = run(std::string("--info --json ") + jobs + " " + collection());
        EXPECT_EQ(batch.status, 1) << jobs;
        expect_broken_reported();
        std::istringstream lines(batch.output);
        std::string line;
        size_t n = 0;
        while (std::getline(lines, line)) {
            // Stops the test before good()[n] would be read past its end when the batch prints too
            // many lines.
            ASSERT_LT(n, good().size()) << line;
            // The ordered kind keeps the keys as they stand in the text. Plain nlohmann::json
            // sorts them, and the check that "file" comes first would then say nothing about the
            // output.
            nlohmann::ordered_json object = nlohmann::ordered_json::parse(line);
            EXPECT_EQ(object.begin().key(), "file");
            EXPECT_EQ(object["file"], good()[n]);
            // The run of a single file prints no "file" key, so it has to go before the two are
            // compared.
            object.erase("file");
            const ProgramRun alone = run("--info --json " + good()[n]);
            ASSERT_EQ(alone.status, 0) << alone.output;
            EXPECT_EQ(object, nlohmann::ordered_json::parse(alone.output)) << good()[n];
            ++n;
        }
        // The loop ends quietly when lines are missing, so the count is checked as well.
        EXPECT_EQ(n, good().size()) << jobs;
    }
}

TEST_F(DsmplayBatch, InfoTextIsOneNamedBlockPerFileInOrder) {
    const ProgramRun batch = run("--info -j 3 " + collection());
    EXPECT_EQ(batch.status, 1);
    expect_broken_reported();
    std::string expected;
    for (const std::string& file : good()) {
        // A blank line goes between blocks and not before the first, which is why the separator
        // depends on `expected` being empty.
        expected += (expected.empty() ? "" : "\n") + ("file           " + file + "\n") +
                    run("--info " + file).output;
    }
    EXPECT_EQ(batch.output, expected);
    const ProgramRun patterns = run("--patterns " + good()[0] + " " + good()[1]);
    EXPECT_EQ(patterns.status, 0) << errors_;
    EXPECT_EQ(patterns.output, "file " + good()[0] + "\n" + run("--patterns " + good()[0]).output +
                                   "\nfile " + good()[1] + "\n" +
                                   run("--patterns " + good()[1]).output);
}

TEST_F(DsmplayBatch, RendersGoBesideTheModulesOrIntoTheFolderAsEachAlone) {
    fs::create_directories(dir_ / "alone");
    std::vector<std::vector<uint8_t>> expected;
    const std::string wav = path("alone/one.wav");
    const std::string render_alone = "--render -q -o " + wav + " ";
    for (const std::string& file : good()) {
        ASSERT_EQ(run(render_alone + file).status, 0) << errors_;
        // Each render alone goes to the same path, so it is read back before the next one replaces
        // it.
        expected.push_back(read_all(wav));
    }
    fs::create_directories(dir_ / "out");
    // The slash at the end marks the output as a folder. Files from collection/sub land directly
    // in it, under their bare names.
    EXPECT_EQ(run("--render -o " + path("out/") + " " + collection()).status, 1);
    expect_broken_reported();
    EXPECT_EQ(run("--render " + collection()).status, 1);
    for (size_t i = 0; i < good().size(); ++i) {
        const fs::path beside = fs::path(good()[i]).replace_extension(".wav");
        EXPECT_EQ(read_all(beside), expected[i]) << beside;
        EXPECT_EQ(read_all(dir_ / "out" / beside.filename()), expected[i]) << beside;
    }
    // Nothing is left for the broken files, in either place.
    size_t in_out = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("02_cut.wav"), std::string::npos);
        EXPECT_EQ(name.find("05_bad.wav"), std::string::npos);
        // Counts whatever lies directly in out, so a leftover under an unforeseen name is noticed
        // too.
        in_out += entry.path().parent_path() == dir_ / "out" ? 1 : 0;
    }
    EXPECT_EQ(in_out, good().size());
}

TEST_F(DsmplayBatch, AllGoodIsStatusZeroAndOutputsThatMeetAreRefused) {
    // The folder is not made on demand: the same command succeeds below once it exists.
    EXPECT_EQ(run("--convert -o " + path("out/") + " " + good()[1] + " " + good()[2]).status, 1)
        << "no such folder";
    fs::create_directories(dir_ / "out");
    const ProgramRun converted =
        run("--convert -o " + path("out/") + " " + good()[1] + " " + good()[2]);
    EXPECT_EQ(converted.status, 0) << errors_;
    ASSERT_EQ(run("--convert -o " + path("alone.dsm") + " " + good()[1]).status, 0) << errors_;
    EXPECT_EQ(read_all(dir_ / "out" / "03_tune.dsm"), read_all(path("alone.dsm")));
    // A DSM module converts to itself, so its own file is the expected result.
    EXPECT_EQ(read_all(dir_ / "out" / "04_deep.dsm"), read_all(good()[2]));

    // Two modules whose outputs have one name: the first writes it, the second is refused.
    write("collection/sub/04_deep.mod", mod_song("deep mod"));
    // The .dsm sorts before the .mod, so it is the one that keeps 04_deep.wav. 05_bad.mod in the
    // same folder also makes the status 1, so it is the message that shows the refusal.
    const ProgramRun twins = run("--render -q " + path("collection/sub"));
    EXPECT_EQ(twins.status, 1);
    EXPECT_NE(errors_.find(path("collection/sub/04_deep.wav") + ": is also the output of " +
                           path("collection/sub/04_deep.dsm")),
              std::string::npos)
        << errors_;
    // A conversion that would write over one of the modules is refused before it runs.
    const ProgramRun over = run("--convert " + path("collection/sub"));
    EXPECT_EQ(over.status, 1);
    // 04_deep.mod would convert to this very name. dsm_song gives the same bytes for the same
    // arguments, so a fresh build serves as the copy from before the run.
    EXPECT_EQ(read_all(path("collection/sub/04_deep.dsm")), dsm_song("deep", 37));
    EXPECT_NE(errors_.find(path("collection/sub/04_deep.dsm") + ": is one of the modules given"),
              std::string::npos)
        << errors_;
}

}  // namespace
