#include "batch/BatchArguments.h"

#include "contents/ChoiceNames.h"
#include "platform/Paths.h"

namespace {

// Arguments that are not understood, as `text` says.
Status Refused(std::string text) {
    return Failure(PlainError(FailureKind::Other, {}, std::move(text)));
}

// The options that take a value.
bool TakesValue(const std::string& name) {
    for (const char* option : {"--layout", "--separator", "--exclude", "--charset", "--page",
                               "--order", "--max-entries"}) {
        if (name == option) return true;
    }
    return false;
}

// Splits "--name=value" into its two halves; false for an option without "=".
bool SplitInlineValue(const std::string& arg, std::string& name, std::string& value) {
    const auto equals = arg.find('=');
    if (arg.compare(0, 2, "--") != 0 || equals == std::string::npos) return false;
    name = arg.substr(0, equals);
    value = arg.substr(equals + 1);
    return true;
}

// A count in plain decimal digits.
bool ParseCount(const std::string& text, std::size_t& count) {
    if (text.empty() || text.size() > 18) return false;
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    count = value;
    return true;
}

}  // namespace

bool AsksForBatchMode(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") return false;
        if (arg == "--batch" || arg == "--help" || arg == "--version") return true;
    }
    return false;
}

Status ParseBatchArguments(const std::vector<std::string>& args, BatchArguments& parsed) {
    parsed = BatchArguments();
    bool optionsEnded = false;
    bool haveTarget = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        const bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            if (haveTarget) {
                return Refused("more than one folder given: '" + parsed.target + "' and '" + arg +
                               "'");
            }
            parsed.target = arg;
            haveTarget = true;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            parsed.request = BatchArguments::Request::Help;
            return Succeeded();
        }
        if (arg == "--version") {
            parsed.request = BatchArguments::Request::Version;
            return Succeeded();
        }
        if (arg == "--batch") continue;
        if (arg == "--all-files") {
            parsed.settings.htmlOnly = false;
            continue;
        }
        if (arg == "--folders-first") {
            parsed.settings.order.foldersFirst = true;
            continue;
        }
        if (arg == "--no-hidden") {
            parsed.settings.leaveOutHidden = true;
            continue;
        }
        if (arg == "--strict") {
            parsed.settings.strict = true;
            continue;
        }
        if (arg == "--follow-all-links") {
            parsed.settings.followAllLinks = true;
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
            if (!TakesValue(name)) {
                return Refused("unknown option '" + arg + "'");
            }
            if (i + 1 >= args.size()) {
                return Refused("option '" + name + "' needs a value");
            }
            value = args[++i];
        }
        if (name == "--layout") {
            if (!ChoiceNamed(kLayoutNames, value, parsed.settings.layout)) {
                return Refused("unknown layout '" + value + "' (use flat, indented or horizontal)");
            }
        } else if (name == "--separator") {
            parsed.settings.separatorText = value;
        } else if (name == "--exclude") {
            if (!IsNamePattern(value)) {
                return Refused("--exclude takes a pattern of names, not '" + value +
                               "' (no folder separators, not empty)");
            }
            parsed.settings.excludePatterns.push_back(value);
        } else if (name == "--charset") {
            if (!ChoiceNamed(kCharsetNames, value, parsed.settings.charset)) {
                return Refused("unknown charset '" + value + "' (use shift_jis or utf-8)");
            }
        } else if (name == "--order") {
            if (!ChoiceNamed(kNameSortNames, value, parsed.settings.order.names)) {
                return Refused("unknown order '" + value + "' (use ntfs or natural)");
            }
        } else if (name == "--max-entries") {
            if (!ParseCount(value, parsed.settings.entryLimit)) {
                return Refused("--max-entries takes a number of entries (0 for no limit), not '" +
                               value + "'");
            }
        } else if (name == "--page") {
            if (!ChoiceNamed(kPageFormNames, value, parsed.settings.form)) {
                return Refused("unknown page '" + value + "' (use classic or modern)");
            }
        } else {
            return Refused("unknown option '" + arg + "'");
        }
    }
    if (!haveTarget) {
        return Refused("no folder given");
    }
    return Succeeded();
}
