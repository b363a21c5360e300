// The command-line library on a small table of its own: the GNU forms, the end of the options,
// values given twice, the page's query and the messages.
#include "host/cli/parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cli {
namespace {

// A command line's options as the table stored them, one "name=value" per occurrence.
struct Stored {
    // Grows in the order the setters are called, so a case can check order and repeats as well as
    // the values themselves.
    std::vector<std::string> values;
    bool flag = false;
};

// The setters keep a reference to `stored`, so it has to outlive the returned table; each test
// declares it first for that reason.
std::vector<Option> table(Stored& stored) {
    auto keep = [&stored](const std::string& name) {
        // `name` is captured by copy, because the string handed to `keep` is gone by the time the
        // parser calls the setter.
        return [&stored, name](std::string_view value) -> base::Result<void> {
            // One refused word is enough to show that a setter's own error comes out of the parser
            // unchanged.
            if (value == "bad") {
                return bad_value(name, value, "a good value");
            }
            stored.values.push_back(name + "=" + std::string(value));
            return {};
        };
    };
    // The last entry has a single-letter main name and no other, so its messages say "-o", while
    // "--flag" can also be reached as "-f".
    return {
        {.name = "--flag", .short_name = "-f", .set = set_true(stored.flag)},
        {.name = "--one", .takes_value = true, .set = keep("--one")},
        {.name = "--many", .takes_value = true, .repeatable = true, .set = keep("--many")},
        {.name = "-o", .takes_value = true, .set = keep("-o")},
    };
}

// The arguments are views; they point at string literals, which outlast the loops that read them.
struct Case {
    std::vector<std::string_view> args;
    std::vector<std::string> values;    // what the setters stored, in order
    std::vector<std::string> operands;  // or, when `error` is set, nothing
    // Empty means the line must be accepted.
    std::string error;
};

TEST(CommandLine, FollowsTheGnuConventions) {
    // Giving a value again depends on the option: "--one 1 --one=1" stores it once and "--one=2"
    // after "--one 1" is refused, while "--many", being repeatable, stores all three of its
    // values, equal ones included.
    const Case cases[] = {
        {{"--one=1"}, {"--one=1"}, {}, ""},
        {{"--one", "1"}, {"--one=1"}, {}, ""},
        {{"--one="}, {"--one="}, {}, ""},
        {{"--one", "-"}, {"--one=-"}, {}, ""},
        {{"--one", "--flag"}, {"--one=--flag"}, {}, ""},
        {{"-o", "out"}, {"-o=out"}, {}, ""},
        {{"-oout"}, {"-o=out"}, {}, ""},
        {{"a", "--one", "1", "b"}, {"--one=1"}, {"a", "b"}, ""},
        {{"-", "--", "--one", "-f"}, {}, {"-", "--one", "-f"}, ""},
        {{"--one", "1", "--one=1"}, {"--one=1"}, {}, ""},
        {{"--many", "1", "--many=1", "--many", "2"}, {"--many=1", "--many=1", "--many=2"}, {}, ""},
        {{"--one", "1", "--one=2"}, {}, {}, "--one: '2' is not the value given before ('1')"},
        {{"-o", "a", "-ob"}, {}, {}, "-o: 'b' is not the value given before ('a')"},
        {{"--one=bad"}, {}, {}, "--one: 'bad' is not a good value"},
        {{"--bogus"}, {}, {}, "unknown option '--bogus'"},
        {{"--bogus=1"}, {}, {}, "unknown option '--bogus'"},
        {{"--ONE=1"}, {}, {}, "unknown option '--ONE'"},
        {{"-x"}, {}, {}, "unknown option '-x'"},
        {{"-fx"}, {}, {}, "unknown option '-fx'"},
        {{"--one"}, {}, {}, "--one needs a value"},
        {{"--flag=yes"}, {}, {}, "--flag takes no value"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, since the setters append and earlier values would otherwise show up
        // here.
        Stored stored;
        const std::vector<Option> options = table(stored);
        const base::Result<Parsed> parsed = parse(options, c.args);
        const std::string line = std::string(c.args.front()) + " ...";
        if (!c.error.empty()) {
            EXPECT_FALSE(parsed) << line;
            // An accepted line has no error to read, so the empty text stands in and differs from
            // the expected message.
            EXPECT_EQ(parsed ? "" : parsed.error().message, c.error) << line;
            continue;
        }
        // A failure here ends the whole test, because the lines below read through `parsed`.
        ASSERT_TRUE(parsed) << line << ": " << parsed.error().message;
        EXPECT_EQ(stored.values, c.values) << line;
        EXPECT_EQ(parsed->operands, c.operands) << line;
    }
}

TEST(CommandLine, NamesTheOptionsGivenOnceEachAsTheTableDoes) {
    Stored stored;
    const std::vector<Option> options = table(stored);
    // "--many" comes twice and "-f" and "--flag" are one option, so six option words and values
    // shrink to three names, in the order first given rather than the table's.
    const std::vector<std::string_view> args{"--many=1", "-f", "--many", "2", "--flag", "-o", "x"};
    const base::Result<Parsed> parsed = parse(options, args);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(stored.flag);
    EXPECT_EQ(parsed->given, (std::vector<std::string>{"--many", "--flag", "-o"}));
}

TEST(PageQuery, TakesTheOptionsByTheirNamesPercentDecoded) {
    // In the second case %41 becomes "A", %2c a comma and "+" a space; the empty piece between the
    // two "&" is skipped, and "flag=" counts as a flag without a value. A "%" with no digits after
    // it stays as it is. Names get "--" put before them, so the table's "-o" and "-f" cannot be
    // reached from a query.
    const Case cases[] = {
        {{"?one=1&flag&many=a&many=b"}, {"--one=1", "--many=a", "--many=b"}, {}, ""},
        {{"one=%41%2c+b&&flag="}, {"--one=A, b"}, {}, ""},
        {{"?one=100%"}, {"--one=100%"}, {}, ""},
        {{"?one=1&one=1"}, {"--one=1"}, {}, ""},
        {{""}, {}, {}, ""},
        {{"?one=1&one=2"}, {}, {}, "--one: '2' is not the value given before ('1')"},
        {{"?bogus=1"}, {}, {}, "unknown option '--bogus'"},
        {{"?ONE=3"}, {}, {}, "unknown option '--ONE'"},
        {{"?o=x"}, {}, {}, "unknown option '--o'"},
        {{"?f"}, {}, {}, "unknown option '--f'"},
        {{"?one"}, {}, {}, "--one needs a value"},
        {{"?flag=1"}, {}, {}, "--flag takes no value"},
        {{"?one=bad"}, {}, {}, "--one: 'bad' is not a good value"},
    };
    for (const Case& c : cases) {
        Stored stored;
        const std::vector<Option> options = table(stored);
        // A query is one string, so only the first of the case's arguments is used.
        const base::Result<Parsed> parsed = parse_query(options, c.args.front());
        const std::string query(c.args.front());
        if (!c.error.empty()) {
            // "(accepted)" equals no expected message, so a query wrongly taken fails with a
            // readable text.
            EXPECT_EQ(parsed ? "(accepted)" : parsed.error().message, c.error) << query;
            continue;
        }
        ASSERT_TRUE(parsed) << query << ": " << parsed.error().message;
        EXPECT_EQ(stored.values, c.values) << query;
        EXPECT_TRUE(parsed->operands.empty()) << query;
    }
}

TEST(UsageError, PutsTheProgramBeforeTheMessageAndPointsToTheHelp) {
    EXPECT_EQ(usage_error("intro", base::Error{"unknown option '--bogus'"}),
              "intro: unknown option '--bogus'\nTry 'intro --help'.");
    // The third argument completes the sentence after "is not", so it carries its own article.
    EXPECT_EQ(bad_value("--rate", "2", "a rate").message, "--rate: '2' is not a rate");
}

}  // namespace
}  // namespace cli
