// A scratch folder per test and a headless run of a program with given command-line options.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/capture/headless_runner.h"
#include "host/intro_cli/options.h"
#include "tests/host/scratch_folder.h"

namespace e2e {

class HeadlessRunTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = host::testing::make_scratch_folder(); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    std::vector<uint8_t> file_bytes(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Runs `program` with the options of `args`, which must parse.
    host::RunOutcome run(const std::function<void()>& program, std::vector<std::string> args) {
        std::vector<std::string_view> views(args.begin(), args.end());
        base::Result<host::ParsedOptions> parsed = host::parse_options(views);
        if (!parsed) {
            ADD_FAILURE() << parsed.error().message;
            return {};
        }
        text_out_.str("");
        errors_.str("");
        return host::run_headless(parsed->options, program, text_out_, errors_);
    }

    std::filesystem::path folder_;
    std::ostringstream text_out_, errors_;
};

}  // namespace e2e
