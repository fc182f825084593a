/*
 * Turns the settings window's choices into named texts for a SettingsStore and back again. Loading
 * and keeping share the names and the tables of choice names, so a text written by KeepSettings is
 * looked up in the same table when it is read. Loading goes on past each fault and gathers a
 * message for it, so one bad value costs only that value. A new choice needs a line in
 * LoadKeptSettings, KeepSettings and CopyWindowChoices, and its words in WindowWords.
 */
#include "window/KeptSettings.h"

#include <map>

#include "contents/ChoiceNames.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "window/SettingsForm.h"

namespace {

// The names the choices are kept under, and their texts.
constexpr const char* kExclude = "exclude";  // patterns, one per line
constexpr const char* kNoHidden = "noHidden";
constexpr const char* kOrder = "order";
constexpr const char* kFoldersFirst = "foldersFirst";
constexpr const char* kStrict = "strict";
constexpr const char* kCharset = "charset";
constexpr const char* kPage = "page";

constexpr NamedChoice<bool> kFlagNames[] = {{"true", true}, {"false", false}};

// Puts a line break only between entries: {"a", "b"} becomes "a\nb". No entry may hold a line
// break itself, or SplitLines would return it as two.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

// Undoes JoinLines but drops empty lines, so "a\n\nb" gives {"a", "b"} and an empty text gives no
// lines at all.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    // With `<=`, a text ending in a line break gets one more round: for "a\n", start is 2, the
    // size. There substr still yields an empty line, and the missing line break ends the loop.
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

// What the settings window calls the choice kept under `name`.
std::string WindowWords(const std::string& name) {
    using SettingsForm::Control;
    const struct {
        const char* name;
        Control control;
    } words[] = {
        {kNoHidden, Control::HiddenBox},
        {kOrder, Control::OrderGroup},
        {kFoldersFirst, Control::FoldersFirstBox},
        {kCharset, Control::CharsetGroup},
        {kPage, Control::PageGroup},
        {kStrict, Control::StrictBox},
    };
    // Compares texts, not pointers, as `name` is a std::string.
    for (const auto& word : words)
        if (name == word.name)
            return FormTable::WithoutMnemonic(SettingsForm::SpecOf(word.control).text);
    // Reached for kExclude, the one name without a row above. A new name left out of the table
    // would be reported under these words too.
    return "除外する名前";
}

std::string UnreadableValue(const std::string& name, const std::string& value) {
    return "設定「" + WindowWords(name) + "」の値「" + value +
           "」は読めません。既定の値を使います。";
}

// Reads the value of `name` into `choice` when it names one of `choices`.
template <typename Choice, std::size_t Count>
void ReadChoice(const std::map<std::string, std::string>& values, const char* name,
                const NamedChoice<Choice> (&choices)[Count], Choice& choice,
                std::vector<std::string>& problems) {
    // A name the store does not hold is no fault: the default stays, without a message.
    const auto found = values.find(name);
    if (found == values.end()) return;
    // The default survives a bad value only as long as ChoiceNamed leaves `choice` alone when it
    // returns false.
    if (!ChoiceNamed(choices, found->second, choice))
        problems.push_back(UnreadableValue(name, found->second));
}

}  // namespace

std::vector<std::string> LoadKeptSettings(SettingsStore& store, ContentsSettings& settings) {
    std::map<std::string, std::string> values;
    const Status read = store.ReadAll(values);
    std::vector<std::string> problems;
    // What could be read of a damaged store still holds.
    if (!read.Is(Success::Done)) {
        // An empty map means that nothing was read; the lookups below then find no name and change
        // no setting.
        problems.push_back(values.empty() ? "設定を読み込めませんでした。既定の設定を使います。\n" +
                                                read.error.text
                                          : "設定の一部を読み込めませんでした。読めなかった設定は"
                                            "既定の値を使います。\n" +
                                                read.error.text);
    }
    ReadChoice(values, kNoHidden, kFlagNames, settings.leaveOutHidden, problems);
    ReadChoice(values, kFoldersFirst, kFlagNames, settings.order.foldersFirst, problems);
    ReadChoice(values, kOrder, kNameSortNames, settings.order.names, problems);
    ReadChoice(values, kCharset, kCharsetNames, settings.charset, problems);
    ReadChoice(values, kPage, kPageFormNames, settings.form, problems);
    ReadChoice(values, kStrict, kFlagNames, settings.strict, problems);
    const auto exclude = values.find(kExclude);
    if (exclude != values.end()) {
        // The kept list replaces the default patterns rather than adding to them. An empty text
        // counts as well: KeepSettings writes one when there are no patterns, so a list the user
        // emptied stays empty.
        settings.excludePatterns.clear();
        for (const std::string& pattern : SplitLines(exclude->second)) {
            if (IsNamePattern(pattern)) {
                settings.excludePatterns.push_back(pattern);
            } else {
                // Only this pattern is dropped, with a message of its own; the others in the list
                // still hold.
                problems.push_back(UnreadableValue(kExclude, pattern));
            }
        }
    }
    return problems;
}

std::string KeepSettings(SettingsStore& store, const ContentsSettings& settings) {
    // Every choice is written, even one at its default, so a later change of the defaults does not
    // alter what the user kept.
    const std::map<std::string, std::string> values = {
        {kExclude, JoinLines(settings.excludePatterns)},
        {kNoHidden, NameOfChoice(kFlagNames, settings.leaveOutHidden)},
        {kOrder, NameOfChoice(kNameSortNames, settings.order.names)},
        {kFoldersFirst, NameOfChoice(kFlagNames, settings.order.foldersFirst)},
        {kCharset, NameOfChoice(kCharsetNames, settings.charset)},
        {kPage, NameOfChoice(kPageFormNames, settings.form)},
        {kStrict, NameOfChoice(kFlagNames, settings.strict)},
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
    to.strict = from.strict;
}
