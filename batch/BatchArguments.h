#pragma once

#include <string>
#include <vector>

#include "base/Result.h"
#include "contents/ContentsSettings.h"

/// What the command line asks for.
struct BatchArguments {
    enum class Request {
        Window,  ///< no option: the window, on `target` when one is given
        Run,     ///< --batch: the page of `target`, without a window
        Help,
        Version
    };
    Request request = Request::Window;
    ContentsSettings settings;  ///< the window's defaults unless an option changes them
    bool quiet = false;         ///< no progress bar and no page path on stdout
    std::string target;         ///< the folder, or a file that stands for its folder
};

/// One option of the command line: a row of the table that the parser, the
/// help and the completion of names all read.
struct BatchOption {
    const char* name;       ///< the long name, without its "--"
    char shortName;         ///< the one-letter name, or 0 for none
    const char* valueName;  ///< the value's name in the help ("TEXT"); null for no value
    const char* help;       ///< what it does, lines separated by '\n'
    /// Takes the option (with its value, empty for none) into `parsed`;
    /// fails with an error of one line when the value is not understood.
    Status (*apply)(BatchArguments& parsed, const std::string& value);
};

/// The options of the command line, in the order the help lists them.
const std::vector<BatchOption>& BatchOptions();

/// Parses the arguments after the program name into `parsed`, by the
/// conventions of getopt_long: grouped short options, "--name=value" and
/// "--name value", unambiguous abbreviations, options among the folder
/// names and "--" ending the options. --help and --version end the parsing
/// where they stand. Fails, with an error of one line and no program name,
/// when the arguments are not understood, or are more than the request
/// takes (a second folder; an option of the batch mode without --batch).
Status ParseBatchArguments(const std::vector<std::string>& args, BatchArguments& parsed);

/// The same with the table `options` in place of BatchOptions().
Status ParseArgumentsWith(const std::vector<BatchOption>& options,
                          const std::vector<std::string>& args, BatchArguments& parsed);

/// The options' part of the help: each option's names and value, and its
/// help indented beside or below them.
std::string OptionsHelp(const std::vector<BatchOption>& options);
