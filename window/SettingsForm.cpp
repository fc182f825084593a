/*
 * Holds the settings window's controls as a table of rows and carries the choices between
 * ContentsSettings and those controls. Rows are found by the number of their Control, so the table
 * and the enum must keep the same order. To show settings, RowShowing copies a row and fills in
 * its check mark or the patterns' text. To read them, ReadChoices asks the toolkit through
 * Controls, checking all the patterns before it changes any setting.
 */
#include "window/SettingsForm.h"

#include "platform/Paths.h"

namespace SettingsForm {

namespace {

using FormTable::ControlKind;
using FormTable::kNoGroup;

// A group is known by the number of its box's row, here 3, 7 and 10. Taken from the enum, these
// follow when controls are added or moved.
constexpr int kOrder = static_cast<int>(Control::OrderGroup);
constexpr int kCharset = static_cast<int>(Control::CharsetGroup);
constexpr int kPage = static_cast<int>(Control::PageGroup);

// In the order of Control. Each is called by its text without the
// mnemonic, the patterns' box by its label; a group's items say their group.
// clang-format off
constexpr FormTable::Row kRows[kControlCount] = {
    // kind, name, text, place, tab stop, group
    {ControlKind::Label, "excludeLabel", "除外する名前(&E)　1行に1つ。* ? [...] が使えます", {8, 8, 304, 16}},
    {ControlKind::TextBox, "excludeEdit", "", {8, 26, 304, 72}, true},
    {ControlKind::CheckBox, "hiddenBox", "隠しファイル・フォルダを除外する(&H)", {8, 104, 304, 18}, true},
    {ControlKind::GroupBox, "orderGroup", "並び順", {8, 128, 304, 64}},
    {ControlKind::RadioButton, "ntfsOrderItem", "NTFSの順(&N)", {16, 146, 288, 18}, true, kOrder, "", "並び順"},
    {ControlKind::RadioButton, "naturalOrderItem", "数字を数の大きさで並べる(&A)", {16, 166, 288, 18}, false, kOrder, "", "並び順"},
    {ControlKind::CheckBox, "foldersFirstBox", "フォルダを先に並べる(&F)", {8, 198, 304, 18}, true},
    {ControlKind::GroupBox, "charsetGroup", "文字コード", {8, 222, 148, 64}},
    {ControlKind::RadioButton, "shiftJisItem", "Shift_JIS(&S)", {16, 240, 132, 18}, true, kCharset, "", "文字コード"},
    {ControlKind::RadioButton, "utf8Item", "UTF-8(&U)", {16, 260, 132, 18}, false, kCharset, "", "文字コード"},
    {ControlKind::GroupBox, "pageGroup", "ページの形式", {164, 222, 148, 64}},
    {ControlKind::RadioButton, "classicItem", "従来の形式(&C)", {172, 240, 132, 18}, true, kPage, "", "ページの形式"},
    {ControlKind::RadioButton, "modernItem", "HTML5(&5)", {172, 260, 132, 18}, false, kPage, "", "ページの形式"},
    {ControlKind::CheckBox, "strictBox", "読めないものがあれば目次を作らない(&R)", {8, 292, 304, 18}, true},
    // ... names, tool tip, what a run disables, checked, the default button
    {ControlKind::Button, "okButton", "OK", {152, 316, 76, 24}, true, kNoGroup, "", "", "", false, false, true},
    {ControlKind::Button, "cancelButton", "キャンセル", {236, 316, 76, 24}, true},
};
// clang-format on

std::string BadPatternMessage(const std::string& pattern) {
    return "「" + pattern +
           "」は名前のパターンとして使えません（フォルダの区切りは含められません）。";
}

}  // namespace

// Control::Count must not be passed: its number is one past the last row.
const FormTable::Row& SpecOf(Control control) { return kRows[static_cast<int>(control)]; }

// Leaves out the label and the three group boxes, which take no focus. Both radio buttons of a
// group are listed, though Tab stops at only one of them. A new control that takes the focus must
// be added here by hand.
std::vector<Control> TabOrder() {
    return {Control::ExcludeEdit,      Control::HiddenBox,       Control::NtfsOrderItem,
            Control::NaturalOrderItem, Control::FoldersFirstBox, Control::ShiftJisItem,
            Control::Utf8Item,         Control::ClassicItem,     Control::ModernItem,
            Control::StrictBox,        Control::OkButton,        Control::CancelButton};
}

// The two items of a group test the same field for different values, so they never both show
// checked. A further value of such an enum would leave its group with no item checked until it has
// a case here.
bool CheckedFor(Control control, const ContentsSettings& settings) {
    switch (control) {
        case Control::HiddenBox:
            return settings.leaveOutHidden;
        case Control::NtfsOrderItem:
            return settings.order.names == NameSort::Ntfs;
        case Control::NaturalOrderItem:
            return settings.order.names == NameSort::Natural;
        case Control::FoldersFirstBox:
            return settings.order.foldersFirst;
        case Control::ShiftJisItem:
            return settings.charset == PageCharset::ShiftJis;
        case Control::Utf8Item:
            return settings.charset == PageCharset::Utf8;
        case Control::ClassicItem:
            return settings.form == PageForm::Classic;
        case Control::ModernItem:
            return settings.form == PageForm::Modern;
        case Control::StrictBox:
            return settings.strict;
        // RowShowing asks for whatever control it is given, so labels, group boxes, buttons and
        // the text box need an answer too.
        default:
            return false;
    }
}

// Writes one pattern a line, with no line break at the end, as ReadChoices splits it again.
std::string PatternsText(const ContentsSettings& settings) {
    std::string text;
    for (const std::string& pattern : settings.excludePatterns) {
        if (!text.empty()) text += '\n';
        text += pattern;
    }
    return text;
}

FormTable::Row RowShowing(Control control, const ContentsSettings& settings,
                          const std::string& patterns) {
    // A copy, since the table is constant and shared by all callers.
    FormTable::Row row = SpecOf(control);
    row.checked = CheckedFor(control, settings);
    // The row only borrows these characters: changing `patterns`, not just destroying it, can
    // leave the pointer dangling. The test is by kind, so a second text box would show the
    // patterns too.
    if (row.kind == ControlKind::TextBox) row.text = patterns.c_str();
    return row;
}

bool ReadChoices(const Controls& controls, ContentsSettings& settings, std::string& message) {
    std::vector<std::string> patterns;
    const std::string typed = controls.TypedText(Control::ExcludeEdit);
    std::string::size_type start = 0;
    // The last line ends at the size, so the step past it ends the loop: "a\nb" gives start 0,
    // then 2, then 4, which is beyond 3. An empty text takes one round and adds nothing.
    while (start <= typed.size()) {
        auto end = typed.find('\n', start);
        if (end == std::string::npos) end = typed.size();
        std::string line = typed.substr(start, end - start);
        // Takes off what a "\r\n" line end leaves behind, so "*.bak\r" is checked as "*.bak" and a
        // lone "\r" counts as an empty line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) {
            if (!IsNamePattern(line)) {
                // Stops at the first bad line, before anything in `settings` has been assigned.
                message = BadPatternMessage(line);
                return false;
            }
            patterns.push_back(line);
        }
        start = end + 1;
    }
    // Nothing from here on can refuse the input, so the choices change together.
    settings.excludePatterns = patterns;
    settings.leaveOutHidden = controls.IsChecked(Control::HiddenBox);
    // One item decides for each group: when neither is checked, the other item's value is taken,
    // here NameSort::Ntfs.
    settings.order.names =
        controls.IsChecked(Control::NaturalOrderItem) ? NameSort::Natural : NameSort::Ntfs;
    settings.order.foldersFirst = controls.IsChecked(Control::FoldersFirstBox);
    settings.charset =
        controls.IsChecked(Control::Utf8Item) ? PageCharset::Utf8 : PageCharset::ShiftJis;
    settings.form = controls.IsChecked(Control::ModernItem) ? PageForm::Modern : PageForm::Classic;
    settings.strict = controls.IsChecked(Control::StrictBox);
    return true;
}

}  // namespace SettingsForm
