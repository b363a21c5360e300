/*
 * Reads a command line or a page's query against a table of options. Both parsers reduce their
 * input to pairs of option and value and hand them to one Occurrences object, which deals with
 * repeats and calls the option's setter. Setters run as the options are met, and the first error
 * ends the parse, so targets set before it keep their new values.
 */
#include "host/cli/parser.h"

#include <algorithm>
#include <map>
#include <optional>

namespace cli {
namespace {

// What the parser keeps between occurrences: the options seen, the value each non-repeatable
// one was given first.
class Occurrences {
  public:
    // The table is viewed, not copied: it must outlive this object, whose find returns pointers
    // into it.
    explicit Occurrences(std::span<const Option> table) : table_(table) {}

    const Option* find(std::string_view name) const {
        auto named = std::find_if(table_.begin(), table_.end(), [&](const Option& option) {
            return option.name == name || (!option.short_name.empty() && option.short_name == name);
        });
        return named == table_.end() ? nullptr : &*named;
    }

    // One occurrence of `option`, with its value when it takes one.
    base::Result<void> apply(const Option& option, std::string_view value) {
        // Occurrences are counted under the table's long name, so a short name and its long one
        // are the same option.
        if (std::ranges::find(parsed_.given, option.name) == parsed_.given.end()) {
            parsed_.given.emplace_back(option.name);
        } else if (!option.repeatable) {
            const std::string& first = first_values_.at(option.name);
            // The texts are compared, not their meaning: after `--speed 2`, another `--speed 2` is
            // accepted without calling the setter, but `--speed 2.0` is refused. A repeated flag
            // has "" both times and passes.
            if (value == first) {
                return {};
            }
            return bad_value(option.name, value, "the value given before ('" + first + "')");
        }
        first_values_.emplace(option.name, value);
        return option.set(value);
    }

    Parsed& parsed() { return parsed_; }

  private:
    std::span<const Option> table_;
    Parsed parsed_;
    std::map<std::string_view, std::string> first_values_;
};

base::Error unknown(std::string_view name) {
    return base::Error{"unknown option '" + std::string(name) + "'"};
}
base::Error needs_value(std::string_view name) {
    return base::Error{std::string(name) + " needs a value"};
}
base::Error takes_no_value(std::string_view name) {
    return base::Error{std::string(name) + " takes no value"};
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A query's name or value as it was before the URL encoded it: %XX is the byte XX, + a space; a
// % that starts no escape stands for itself.
std::string percent_decoded(std::string_view text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie within the text, so a "%4" at its end is kept as it is.
        const int high = i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hex_digit(text[i + 2]) : -1;
        // "%3A" gives 3 << 4 | 10 = 0x3A, a colon. Decoded characters are not looked at again, so
        // "%2B" yields a plus and not a space.
        if (text[i] == '%' && high >= 0 && low >= 0) {
            decoded += char(high << 4 | low);
            i += 2;
        } else {
            decoded += text[i] == '+' ? ' ' : text[i];
        }
    }
    return decoded;
}

}  // namespace

base::Result<Parsed> parse(std::span<const Option> table, std::span<const std::string_view> args) {
    Occurrences seen(table);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--") {
            seen.parsed().operands.insert(seen.parsed().operands.end(), args.begin() + i + 1,
                                          args.end());
            break;
        }
        if (arg == "-" || !arg.starts_with("-")) {
            seen.parsed().operands.emplace_back(arg);
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> value;
        // Only the first '=' separates, so `--wav=a=b.wav` names the file "a=b.wav".
        if (const size_t eq = arg.find('=');
            arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        } else if (!arg.starts_with("--") && arg.size() > 2) {
            name = arg.substr(0, 2);  // a short option with its value attached: -oFILE
            value = arg.substr(2);
        }
        const Option* option = seen.find(name);
        // Short flags cannot be bundled: `-hv` is reported whole as an unknown option, not as a -h
        // with a value.
        if (option == nullptr || (value && name.size() == 2 && !option->takes_value)) {
            return unknown(option == nullptr ? name : arg);
        }
        if (!option->takes_value && value) {
            return takes_no_value(option->name);
        }
        if (option->takes_value && !value) {
            if (i + 1 == args.size()) {
                return needs_value(option->name);
            }
            // The next argument is taken whatever it looks like, so `--key-at -5` reaches the
            // setter as "-5" and a following "--" would be a value too.
            value = args[++i];
        }
        if (auto applied = seen.apply(*option, value.value_or("")); !applied) {
            return applied.error();
        }
    }
    return std::move(seen.parsed());
}

base::Result<Parsed> parse_query(std::span<const Option> table, std::string_view query) {
    if (query.starts_with('?')) {
        query.remove_prefix(1);
    }
    Occurrences seen(table);
    while (!query.empty()) {
        const size_t end = std::min(query.find('&'), query.size());
        const std::string_view parameter = query.substr(0, end);
        query.remove_prefix(std::min(end + 1, query.size()));
        if (parameter.empty()) {
            continue;
        }
        // The split comes before the decoding, so that an encoded '&' or '=' inside a value stays
        // part of it.
        const size_t eq = parameter.find('=');
        const std::string name = "--" + percent_decoded(parameter.substr(0, eq));
        const std::optional<std::string> value =
            eq == std::string_view::npos ? std::nullopt
                                         : std::optional(percent_decoded(parameter.substr(eq + 1)));
        const Option* option = seen.find(name);
        if (option == nullptr) {
            return unknown(name);
        }
        if (!option->takes_value && value && !value->empty()) {
            return takes_no_value(option->name);
        }
        // `seconds` alone stops here, but `seconds=` passes an empty value on for the setter to
        // judge.
        if (option->takes_value && !value) {
            return needs_value(option->name);
        }
        // The setter sees a view of a temporary string that ends with this statement, so it must
        // copy what it keeps.
        if (auto applied = seen.apply(*option, value.value_or("")); !applied) {
            return applied.error();
        }
    }
    return std::move(seen.parsed());
}

Setter set_true(bool& target) {
    // The setter holds a reference, so `target` must stay in place for as long as the setter may
    // be called.
    return [&target](std::string_view) {
        target = true;
        return base::Result<void>();
    };
}

Setter set_file_name(std::string& target, std::string_view option) {
    // `option` is captured as a view, so its characters must outlive the setter, as a literal's
    // do.
    return [&target, option](std::string_view value) -> base::Result<void> {
        if (value.empty()) {
            return base::Error{std::string(option) + ": the file name is empty"};
        }
        target = value;
        return {};
    };
}

base::Error bad_value(std::string_view option, std::string_view value, std::string_view wanted) {
    return base::Error{std::string(option) + ": '" + std::string(value) + "' is not " +
                       std::string(wanted)};
}

std::string usage_error(std::string_view program, const base::Error& error) {
    const std::string name(program);
    return name + ": " + error.message + "\nTry '" + name + " --help'.";
}

}  // namespace cli
