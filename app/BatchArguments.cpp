/*
 * Turns the words after the program name into a BatchArguments value. AsksForBatchMode is a loose
 * first look that only searches for a word selecting this mode, while ParseBatchArguments reads
 * the same words strictly from left to right. The strict reading ends at the first mistake, or at
 * the first request for help or the version. The target is stored as typed, without looking at the
 * file system.
 */
#include "app/BatchArguments.h"

namespace {

bool ParseLayout(const std::string& value, int& layout) {
    if (value == "flat") {
        layout = LAYOUT_VERTICAL_FLAT;
    } else if (value == "indented") {
        layout = LAYOUT_VERTICAL_INDENTED;
    } else if (value == "horizontal") {
        layout = LAYOUT_HORIZONTAL;
    } else {
        return false;
    }
    return true;
}

// Splits "--name=value" into its two halves; false for an option without "=".
bool SplitInlineValue(const std::string& arg, std::string& name, std::string& value) {
    const auto equals = arg.find('=');
    // On false both outputs stay untouched, and the caller relies on that: its name already holds
    // the whole argument.
    if (arg.compare(0, 2, "--") != 0 || equals == std::string::npos) return false;
    // Only the first "=" splits, so "--separator=a=b" gives the name "--separator" and the value
    // "a=b".
    name = arg.substr(0, equals);
    value = arg.substr(equals + 1);
    return true;
}

}  // namespace

bool AsksForBatchMode(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        // Words after "--" are folder names, so a folder called "--batch" does not select the
        // mode.
        if (arg == "--") return false;
        if (arg == "--batch" || arg == "--help" || arg == "--version") return true;
    }
    return false;
}

bool ParseBatchArguments(const std::vector<std::string>& args, BatchArguments& parsed,
                         std::string& error) {
    parsed = BatchArguments();
    bool optionsEnded = false;
    bool haveTarget = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // A lone "-" and an empty word count as folder names, as does everything after "--".
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (haveTarget) {
                error = "more than one folder given: '" + parsed.target + "' and '" + arg + "'";
                return false;
            }
            parsed.target = arg;
            haveTarget = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Returns at once, so later words go unchecked and no folder is needed; a mistake further
        // left is still reported first.
        if (arg == "--help" || arg == "-h") {
            parsed.request = BatchArguments::Request::Help;
            return true;
        }
        if (arg == "--version") {
            parsed.request = BatchArguments::Request::Version;
            return true;
        }
        if (arg == "--batch") continue;
        if (arg == "--all-files") {
            parsed.settings.htmlOnly = false;
            continue;
        }
        if (arg == "--quiet" || arg == "-q") {
            parsed.quiet = true;
            continue;
        }

        // Options with a value, as "--name value" or "--name=value".
        std::string name = arg;
        std::string value;
        if (!SplitInlineValue(arg, name, value)) {
            // Checked before the next word is taken, so an unknown option is reported as such and
            // not as lacking a value.
            if (name != "--layout" && name != "--separator") {
                error = "unknown option '" + arg + "'";
                return false;
            }
            if (i + 1 >= args.size()) {
                error = "option '" + name + "' needs a value";
                return false;
            }
            // Takes the next word whatever it looks like: "--separator --" sets the separator to
            // "--" and does not end the options.
            value = args[++i];
        }
        if (name == "--layout") {
            if (!ParseLayout(value, parsed.settings.layout)) {
                error = "unknown layout '" + value + "' (use flat, indented or horizontal)";
                return false;
            }
        } else if (name == "--separator") {
            parsed.settings.separatorText = value;
        } else {
            // Reached by "--name=value" with any other name, including "--quiet=1", because the
            // switches take no value.
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    if (!haveTarget) {
        error = "no folder given";
        return false;
    }
    return true;
}
