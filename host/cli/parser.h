// The command lines of both programs, and the show page's query, parsed GNU style from a table
// of options. Each option's setter checks its value and stores it; the parser does the rest:
// `--opt=value` and `--opt value`, a short name (`-o FILE`, `-oFILE`), `--` ending the options,
// `-` as an operand, and an option of one value refused when it is given again with another.
//
//     bool hq = false;
//     const cli::Option table[] = {
//         {.name = "--hq", .set = cli::set_true(hq)},
//         {.name = "--rate", .takes_value = true, .set = [&](std::string_view value) { ... }},
//     };
//     base::Result<cli::Parsed> parsed = cli::parse(table, args);
//     if (!parsed) {
//         std::cerr << cli::usage_error("dsmplay", parsed.error()) << '\n';
//         return cli::kUsageExitStatus;
//     }
//
// Messages name the option as the table does and have no program name: `usage_error` adds it
// and the hint to the help, for the terminal and the page alike.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace cli {

inline constexpr int kUsageExitStatus = 2;

// Checks an option's value and stores it; "" for a flag.
using Setter = std::function<base::Result<void>(std::string_view value)>;

struct Option {
    std::string_view name;             // "--rate"
    std::string_view short_name = {};  // "-o", or empty
    bool takes_value = false;
    bool repeatable = false;  // each occurrence counts (`--key-at 4 --key-at 6`)
    Setter set;               // once per occurrence; once for the same value given twice
};

struct Parsed {
    std::vector<std::string> operands;  // the arguments that are not options, in order
    std::vector<std::string> given;     // the options' names as the table has them, once each
};

// `args` excludes the program's name.
base::Result<Parsed> parse(std::span<const Option> table, std::span<const std::string_view> args);

// A page's query ("?seconds=5&no-sound-card"), percent-encoded as URLs are: each parameter is
// the option of its name with two dashes (`seconds=5` is `--seconds=5`), a flag given with no
// value or an empty one. There are no operands.
base::Result<Parsed> parse_query(std::span<const Option> table, std::string_view query);

// A setter for a flag that sets `target`.
Setter set_true(bool& target);

// A setter that stores a file name in `target`, refusing an empty one ("OPTION: the file name
// is empty").
Setter set_file_name(std::string& target, std::string_view option);

// "--opt: 'value' is not WANTED", the message for a value its option refuses.
base::Error bad_value(std::string_view option, std::string_view value, std::string_view wanted);

// "PROG: MESSAGE" and "Try 'PROG --help'." on two lines, without a line end after them.
std::string usage_error(std::string_view program, const base::Error& error);

}  // namespace cli
