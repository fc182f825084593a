/*
 * Turns the command line of the batch mode into a BatchArguments, and prints the help, from one
 * table of options. Each row holds an option's names, the form of its value, its help text and a
 * function that puts it into effect. ParseArgumentsWith builds getopt_long's tables from the rows,
 * runs the function of each option found, then checks the request and the folder once all options
 * are known. The first thing refused ends the parse, with its message in the returned Status.
 * OptionsHelp lays the same rows out as text, so parser and help cannot name different options.
 */
#include "batch/BatchArguments.h"

#include <getopt.h>

#include <cstring>

#include "contents/ChoiceNames.h"
#include "platform/Paths.h"

namespace {

// Arguments that are not understood, as `text` says.
Status Refused(std::string text) {
    return Failure(PlainError(FailureKind::Other, {}, std::move(text)));
}

// The written word of each of `choices`' values: "flat, indented or horizontal".
template <typename Value, std::size_t Count>
std::string WordsOf(const NamedChoice<Value> (&choices)[Count]) {
    // A row counts only if NameOfChoice gives its own name back for its value, so further words
    // for the same value are accepted by Choose but not listed here.
    std::vector<const char*> words;
    for (const NamedChoice<Value>& choice : choices) {
        if (NameOfChoice(choices, choice.value) == choice.name) words.push_back(choice.name);
    }
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The last word gets " or ", those between a comma: three words a, b, c give "a, b or c",
        // and a single word stands alone.
        if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

// Sets `value` to the choice `word` names, or says which words there are.
template <typename Value, std::size_t Count>
Status Choose(const NamedChoice<Value> (&choices)[Count], const char* what, const std::string& word,
              Value& value) {
    // The message names the option by `what`, the word as typed and the words to use instead, so a
    // caller needs to add nothing.
    if (ChoiceNamed(choices, word, value)) return Succeeded();
    return Refused("unknown " + std::string(what) + " '" + word + "' (use " + WordsOf(choices) +
                   ")");
}

// A count in plain decimal digits.
bool ParseCount(const std::string& text, std::size_t& count) {
    // Eighteen digits stay below 10^18, which a 64-bit std::size_t holds, so the sum below cannot
    // overflow there. Leading zeros count towards the eighteen.
    if (text.empty() || text.size() > 18) return false;
    std::size_t value = 0;
    for (char c : text) {
        // Signs, spaces and points are refused too, so "-1" cannot turn into a huge unsigned
        // number.
        if (c < '0' || c > '9') return false;
        // For "42" the value goes 0, 4, then 4 * 10 + 2 = 42.
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    // Written only after the whole text has passed, so a refused count leaves the caller's value
    // as it was.
    count = value;
    return true;
}

// The options: adding one is adding its row here.
const std::vector<BatchOption> kOptions = {
    {"batch", 0, nullptr, "make the page without a window",
     [](BatchArguments& a, const std::string&) {
         // Only a Window request becomes Run: a Help or Version request stands, and a second
         // --batch changes nothing.
         if (a.request == BatchArguments::Request::Window) a.request = BatchArguments::Request::Run;
         return Succeeded();
     }},
    {"layout", 0, "flat|indented|horizontal",
     "one link per line; one per line indented by depth with\n"
     "a line for each folder; or all links on one line\n"
     "(default: flat)",
     [](BatchArguments& a, const std::string& v) {
         return Choose(kLayoutNames, "layout", v, a.settings.layout);
     }},
    {"all-files", 0, nullptr, "list every file, not only .html, .htm and .shtml pages",
     [](BatchArguments& a, const std::string&) {
         a.settings.htmlOnly = false;
         return Succeeded();
     }},
    {"separator", 0, "TEXT",
     "text between the links of the horizontal layout\n"
     "(default: one space)",
     [](BatchArguments& a, const std::string& v) {
         // Taken as typed, even when empty; given twice, the later text replaces the earlier one,
         // unlike --exclude, which collects its patterns.
         a.settings.separatorText = v;
         return Succeeded();
     }},
    {"exclude", 0, "PATTERN",
     "leave out names that match PATTERN at every level, and\n"
     "all a folder among them holds (* any run of\n"
     "characters, ? one character, [...] one of a set);\n"
     "may be given more than once",
     [](BatchArguments& a, const std::string& v) {
         if (!IsNamePattern(v)) {
             return Refused("--exclude takes a pattern of names, not '" + v +
                            "' (no folder separators, not empty)");
         }
         a.settings.excludePatterns.push_back(v);
         return Succeeded();
     }},
    {"no-hidden", 0, nullptr,
     "leave out hidden names (starting with a dot; on Windows\n"
     "marked hidden or system)",
     [](BatchArguments& a, const std::string&) {
         a.settings.leaveOutHidden = true;
         return Succeeded();
     }},
    {"charset", 0, "shift_jis|utf-8",
     "the page's character set, letter case aside; sjis and\n"
     "cp932 name Shift_JIS too, utf8 UTF-8 (default: shift_jis)",
     [](BatchArguments& a, const std::string& v) {
         return Choose(kCharsetNames, "charset", v, a.settings.charset);
     }},
    {"order", 0, "ntfs|natural",
     "each folder's names as NTFS lists them (\"10\" before\n"
     "\"9\"), or with numbers by their value (default: ntfs)",
     [](BatchArguments& a, const std::string& v) {
         return Choose(kNameSortNames, "order", v, a.settings.order.names);
     }},
    {"folders-first", 0, nullptr, "each folder's folders before its files",
     [](BatchArguments& a, const std::string&) {
         a.settings.order.foldersFirst = true;
         return Succeeded();
     }},
    {"page", 0, "classic|modern",
     "the page as it always was, or an HTML5 page that\n"
     "follows the reader's dark mode and fits a phone,\n"
     "its indented layout as nested lists (default: classic)",
     [](BatchArguments& a, const std::string& v) {
         return Choose(kPageFormNames, "page", v, a.settings.form);
     }},
    {"strict", 0, nullptr,
     "a folder, name or page that cannot be read fails the\n"
     "run and keeps the earlier page (without it, each is\n"
     "marked in the page, named on standard error, and the\n"
     "exit status is 3)",
     [](BatchArguments& a, const std::string&) {
         a.settings.strict = true;
         return Succeeded();
     }},
    {"max-entries", 0, "N",
     "fail the run, keeping the earlier page, when the tree\n"
     "holds more than N entries; 0 for no limit\n"
     "(default: 5000000)",
     [](BatchArguments& a, const std::string& v) {
         if (!ParseCount(v, a.settings.entryLimit)) {
             return Refused("--max-entries takes a number of entries (0 for no limit), not '" + v +
                            "'");
         }
         return Succeeded();
     }},
    {"follow-all-links", 0, nullptr,
     "follow every link, also when run as root or by another\n"
     "user than the folder's owner (then, by default, a link\n"
     "is followed only where its owner owns what it leads to)",
     [](BatchArguments& a, const std::string&) {
         a.settings.followAllLinks = true;
         return Succeeded();
     }},
    {"quiet", 'q', nullptr, "no progress bar and no page path on standard output",
     [](BatchArguments& a, const std::string&) {
         a.quiet = true;
         return Succeeded();
     }},
    {"help", 'h', nullptr, "show this help and exit",
     [](BatchArguments& a, const std::string&) {
         a.request = BatchArguments::Request::Help;
         return Succeeded();
     }},
    {"version", 'V', nullptr, "show the version and exit",
     [](BatchArguments& a, const std::string&) {
         a.request = BatchArguments::Request::Version;
         return Succeeded();
     }},
};

// getopt_long's value for the option of row `row`: above every character.
constexpr int kFirstRowValue = 0x100;

// The row of `options` that getopt_long's `value` stands for, or null.
const BatchOption* RowOf(const std::vector<BatchOption>& options, int value) {
    // Long options come back as 0x100 plus their row: --all-files, in row 2, is 0x102. Short ones
    // come back as their letter and are looked up by the loop below, so -q and --quiet reach the
    // same row.
    if (value >= kFirstRowValue && value - kFirstRowValue < static_cast<int>(options.size()))
        return &options[static_cast<std::size_t>(value - kFirstRowValue)];
    for (const BatchOption& option : options) {
        // Rows without a short letter hold 0 there and are skipped, or a value of 0 would match
        // the first of them.
        if (option.shortName != 0 && option.shortName == value) return &option;
    }
    return nullptr;
}

// What getopt_long refused, in the words GNU tools use (the same on every
// system, whatever its getopt says). `typed` is the argument getopt_long
// has just passed (the option itself when it was long), and `reported`
// its optopt: the option's value, a short option's letter, or 0.
std::string GetoptError(const std::vector<BatchOption>& options, const std::string& typed,
                        int reported, bool wasLong) {
    // A known option is refused for one of two reasons, told apart by its row: one that takes a
    // value lacked it, and one that takes none was given one, as in --quiet=1.
    if (const BatchOption* row = reported == 0 ? nullptr : RowOf(options, reported)) {
        if (row->valueName) {
            if (!wasLong)
                return std::string("option requires an argument -- '") + row->shortName + "'";
            return "option '--" + std::string(row->name) + "' requires an argument";
        }
        return "option '--" + std::string(row->name) + "' doesn't allow an argument";
    }
    if (!wasLong) return std::string("invalid option -- '") + static_cast<char>(reported) + "'";
    // Cuts the dashes and any value off: in "--lay=flat" the '=' is at 5, so three characters from
    // 2 on give "lay". Without '=' the length is huge and substr stops at the end of the text.
    const std::string name = typed.substr(2, typed.find('=') - 2);
    std::string possibilities;
    int matches = 0;
    for (const BatchOption& option : options) {
        // getopt_long accepts a shortened name if it fits one option only. "--fol" begins both
        // folders-first and follow-all-links, so both are listed as possibilities.
        if (std::strncmp(option.name, name.c_str(), name.size()) == 0) {
            possibilities += " '--" + std::string(option.name) + "'";
            ++matches;
        }
    }
    if (matches > 1) return "option '--" + name + "' is ambiguous; possibilities:" + possibilities;
    return "unrecognized option '" + typed + "'";
}

}  // namespace

const std::vector<BatchOption>& BatchOptions() { return kOptions; }

Status ParseBatchArguments(const std::vector<std::string>& args, BatchArguments& parsed) {
    return ParseArgumentsWith(kOptions, args, parsed);
}

// Parses `args`, given without a program name, by the rows of `options`. `parsed` is reset first
// and filled as options are met, so after a failure it may hold some of them and must not be used.
// getopt_long keeps its state in global variables, so two threads must not parse at the same time.
Status ParseArgumentsWith(const std::vector<BatchOption>& options,
                          const std::vector<std::string>& args, BatchArguments& parsed) {
    parsed = BatchArguments();
    // getopt_long reorders its argument vector: it gets a copy, with a
    // program name in front.
    std::vector<std::string> words = args;
    words.insert(words.begin(), "zelkat");
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must not grow or change its order from
    // here on.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    std::string shortNames = ":";  // ':' reports a missing value apart
    std::vector<option> longOptions;
    for (std::size_t row = 0; row < options.size(); ++row) {
        const BatchOption& option = options[row];
        const int hasArg = option.valueName ? required_argument : no_argument;
        // With a null flag getopt_long returns the last member itself, which RowOf turns back into
        // the row; the two must use the same numbering.
        longOptions.push_back(
            {option.name, hasArg, nullptr, kFirstRowValue + static_cast<int>(row)});
        // With the rows above this ends as ":qhV"; a letter whose option takes a value would be
        // followed by a colon of its own.
        if (option.shortName != 0) {
            shortNames += option.shortName;
            if (option.valueName) shortNames += ':';
        }
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    std::string firstBatchOption;  // the first option of the batch mode before --batch
    optind = 0;                    // starts afresh (glibc, and the BSD getopt of mingw-w64)
    opterr = 0;                    // the errors are worded below
    for (;;) {
        // optind is 0 only before the first call, when the first argument to be read is at index
        // 1.
        const int before = optind == 0 ? 1 : optind;
        const int found =
            getopt_long(argc, argv.data(), shortNames.c_str(), longOptions.data(), nullptr);
        if (found == -1) break;
        if (found == '?' || found == ':') {
            // A long option is always the whole of the argument getopt_long
            // has just passed; a short one may sit inside a group.
            const std::string typed = optind > 0 && optind <= argc ? argv[optind - 1] : "";
            // For "--batch -xq" the unknown x leaves optind at 2, since q is still to be read, and
            // `typed` is then "--batch", the argument before. Only because optind has not moved
            // past `before` is x still told as a short option.
            const bool wasLong = optopt == 0 || optopt >= kFirstRowValue ||
                                 (typed.compare(0, 2, "--") == 0 && optind > before);
            return Refused(GetoptError(options, typed, optopt, wasLong));
        }
        const BatchOption* row = RowOf(options, found);
        if (!row) return Refused("unknown option");
        // optarg is null for an option without a value, and a std::string cannot be made from
        // null.
        const Status applied = row->apply(parsed, optarg ? optarg : "");
        if (!applied.Is(Success::Done)) return applied;
        // Help and version end the parse at once: what follows them is not looked at, and neither
        // --batch nor a folder is needed. A wrong option before them is still refused.
        if (parsed.request == BatchArguments::Request::Help ||
            parsed.request == BatchArguments::Request::Version)
            return Succeeded();
        // Remembered rather than refused here, because --batch may still follow: "--quiet --batch
        // DIR" is accepted. --batch itself is not recorded, as it has already made the request
        // Run.
        if (parsed.request == BatchArguments::Request::Window && firstBatchOption.empty())
            firstBatchOption = "--" + std::string(row->name);
    }

    // From optind on stand the arguments that are not options; the last element of argv is the
    // closing null and is left out.
    std::vector<std::string> folders(argv.begin() + optind, argv.end() - 1);
    if (parsed.request == BatchArguments::Request::Window) {
        // With no option met, each argument should be in `folders`. For "-- DIR" there are two
        // arguments but one folder, which gives the "--" away.
        if (!firstBatchOption.empty())
            return Refused("option '" + firstBatchOption + "' works only with --batch");
        // What is neither an option nor a folder can only be "--".
        if (folders.size() < args.size()) return Refused("'--' works only with --batch");
    }
    if (folders.size() > 1) {
        return Refused("more than one folder given: '" + folders[0] + "' and '" + folders[1] + "'");
    }
    // A window may open without a folder, a run may not.
    if (folders.empty()) {
        if (parsed.request == BatchArguments::Request::Run) return Refused("no folder given");
        return Succeeded();
    }
    parsed.target = folders[0];
    return Succeeded();
}

std::string OptionsHelp(const std::vector<BatchOption>& options) {
    constexpr std::size_t kHelpColumn = 21;
    std::string text;
    for (const BatchOption& option : options) {
        // Both beginnings are eight characters long, so the long names line up whether or not a
        // short letter stands before them.
        std::string names = option.shortName ? std::string("  -") + option.shortName + ", --"
                                             : std::string("      --");
        names += option.name;
        if (option.valueName) names += std::string(" ") + option.valueName;
        text += names;
        // At least one space must part the names from the help, so 20 characters is the most that
        // fits. "      --all-files" has 17 and gets 4 spaces; "      --folders-first" has 21, so
        // its help starts on the next line.
        if (names.size() + 1 > kHelpColumn) {
            text += '\n';
            text.append(kHelpColumn, ' ');
        } else {
            text.append(kHelpColumn - names.size(), ' ');
        }
        // Each line break in a help text is followed by the indent, so the table's texts carry
        // none of their own and must not end in a line break.
        for (const char* c = option.help; *c; ++c) {
            text += *c;
            if (*c == '\n') text.append(kHelpColumn, ' ');
        }
        text += '\n';
    }
    return text;
}
