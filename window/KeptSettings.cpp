#include "window/KeptSettings.h"

#include <map>

#include "platform/Paths.h"
#include "platform/SettingsStore.h"

namespace {

// The names the choices are kept under, and their texts.
constexpr const char* kExclude = "exclude";  // patterns, one per line
constexpr const char* kNoHidden = "noHidden";
constexpr const char* kOrder = "order";
constexpr const char* kFoldersFirst = "foldersFirst";
constexpr const char* kCharset = "charset";
constexpr const char* kPage = "page";

const char* Flag(bool on) { return on ? "true" : "false"; }

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        const std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string UnreadableValue(const std::string& name, const std::string& value) {
    return "設定 " + name + " の値「" + value + "」は読めません。既定の値を使います。";
}

// Reads the value of `name` into `choice` when it is one of `texts`' keys.
template <class Choice>
void ReadChoice(const std::map<std::string, std::string>& values, const char* name,
                const std::map<std::string, Choice>& texts, Choice& choice,
                std::vector<std::string>& problems) {
    const auto found = values.find(name);
    if (found == values.end()) return;
    const auto known = texts.find(found->second);
    if (known == texts.end()) {
        problems.push_back(UnreadableValue(name, found->second));
        return;
    }
    choice = known->second;
}

}  // namespace

std::vector<std::string> LoadKeptSettings(SettingsStore& store, ContentsSettings& settings) {
    std::map<std::string, std::string> values;
    const Status read = store.ReadAll(values);
    if (!read.Is(Success::Done)) {
        return {"設定を読み込めませんでした。既定の設定を使います。\n" + read.error.text};
    }
    std::vector<std::string> problems;
    const std::map<std::string, bool> flags = {{"true", true}, {"false", false}};
    ReadChoice(values, kNoHidden, flags, settings.leaveOutHidden, problems);
    ReadChoice(values, kFoldersFirst, flags, settings.order.foldersFirst, problems);
    ReadChoice(
        values, kOrder,
        std::map<std::string, NameSort>{{"ntfs", NameSort::Ntfs}, {"natural", NameSort::Natural}},
        settings.order.names, problems);
    ReadChoice(values, kCharset,
               std::map<std::string, PageCharset>{{"shift_jis", PageCharset::ShiftJis},
                                                  {"utf-8", PageCharset::Utf8}},
               settings.charset, problems);
    ReadChoice(values, kPage,
               std::map<std::string, PageForm>{{"classic", PageForm::Classic},
                                               {"modern", PageForm::Modern}},
               settings.form, problems);
    const auto exclude = values.find(kExclude);
    if (exclude != values.end()) {
        settings.excludePatterns.clear();
        for (const std::string& pattern : SplitLines(exclude->second)) {
            if (IsNamePattern(pattern)) {
                settings.excludePatterns.push_back(pattern);
            } else {
                problems.push_back(UnreadableValue(kExclude, pattern));
            }
        }
    }
    return problems;
}

std::string KeepSettings(SettingsStore& store, const ContentsSettings& settings) {
    const std::map<std::string, std::string> values = {
        {kExclude, JoinLines(settings.excludePatterns)},
        {kNoHidden, Flag(settings.leaveOutHidden)},
        {kOrder, settings.order.names == NameSort::Natural ? "natural" : "ntfs"},
        {kFoldersFirst, Flag(settings.order.foldersFirst)},
        {kCharset, settings.charset == PageCharset::Utf8 ? "utf-8" : "shift_jis"},
        {kPage, settings.form == PageForm::Modern ? "modern" : "classic"},
    };
    const Status written = store.WriteAll(values);
    if (written.Is(Success::Done)) return {};
    return "設定を保存できませんでした。\n" + written.error.text;
}

void CopyWindowChoices(const ContentsSettings& from, ContentsSettings& to) {
    to.excludePatterns = from.excludePatterns;
    to.leaveOutHidden = from.leaveOutHidden;
    to.order = from.order;
    to.charset = from.charset;
    to.form = from.form;
}
