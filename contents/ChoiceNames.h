#pragma once

#include <cstddef>
#include <string_view>

#include "contents/ContentsSettings.h"
#include "text/AsciiBytes.h"

/// A word that names one choice of a setting.
template <typename Value>
struct NamedChoice {
    const char* name;
    Value value;
};

// The words of each setting's choices: the values of the batch mode's options
// and the values the window's choices are kept under. The first word of a
// value is the one written; the others are the spellings users also type.
inline constexpr NamedChoice<Layout> kLayoutNames[] = {{"flat", Layout::VerticalFlat},
                                                       {"indented", Layout::VerticalIndented},
                                                       {"horizontal", Layout::Horizontal}};
inline constexpr NamedChoice<PageCharset> kCharsetNames[] = {
    {"shift_jis", PageCharset::ShiftJis}, {"utf-8", PageCharset::Utf8},
    {"shift-jis", PageCharset::ShiftJis}, {"sjis", PageCharset::ShiftJis},
    {"cp932", PageCharset::ShiftJis},     {"windows-31j", PageCharset::ShiftJis},
    {"utf8", PageCharset::Utf8}};
inline constexpr NamedChoice<PageForm> kPageFormNames[] = {{"classic", PageForm::Classic},
                                                           {"modern", PageForm::Modern}};
inline constexpr NamedChoice<NameSort> kNameSortNames[] = {{"ntfs", NameSort::Ntfs},
                                                           {"natural", NameSort::Natural}};

/// True when `a` and `b` are the same word, letter case aside (ASCII).
constexpr bool SameWordAnyCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

/// Sets `value` to the choice that `name` names, letter case aside; false,
/// leaving `value` as it was, when no choice has that name.
template <typename Value, std::size_t Count>
bool ChoiceNamed(const NamedChoice<Value> (&choices)[Count], std::string_view name, Value& value) {
    for (const NamedChoice<Value>& choice : choices) {
        if (SameWordAnyCase(name, choice.name)) {
            value = choice.value;
            return true;
        }
    }
    return false;
}

/// The word for `value` (the first choice's for a value that has none).
template <typename Value, std::size_t Count>
const char* NameOfChoice(const NamedChoice<Value> (&choices)[Count], Value value) {
    for (const NamedChoice<Value>& choice : choices) {
        if (choice.value == value) return choice.name;
    }
    return choices[0].name;
}
