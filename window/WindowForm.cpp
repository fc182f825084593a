#include "window/WindowForm.h"

namespace WindowForm {

namespace {

using FormTable::ControlKind;
using FormTable::kNoGroup;

// One item per layout, in the order of Layout.
constexpr const char* kLayoutTexts[] = {
    "縦出力（階層をインデントしない）",
    "縦出力(階層をインデントする)",
    "横出力[区切りを指定可能→]",
};
static_assert(sizeof kLayoutTexts / sizeof kLayoutTexts[0] == kLayoutCount);

constexpr const char* kHtmlOnlyTip = ".html/.htm/.shtmlのみを目次対象とする場合はチェックする";
constexpr const char* kSeparatorTip =
    "「横出力」時の項目間の区切り文字を指定できる。（指定無しの時は半角スペース扱い）";

// The group's items, one below the other inside its frame.
constexpr Rect kGroup = {8, 72, 217, 73};
constexpr int kGroupRow = static_cast<int>(Control::LayoutGroup);

// clang-format off
constexpr FormTable::Row LayoutItemRow(int index, const char* name) {
    return {ControlKind::RadioButton, name, kLayoutTexts[index],
            {kGroup.x + 8, kGroup.y + 14 + 18 * index, 201, 18}, index == 0, kGroupRow,
            kLayoutTexts[index], "生成するHTML目次の形式", "", true, index == 0};
}

// In the order of Control: kind, name, text, place, tab stop, group; the
// names for assistive technology, tool tip, what a run disables, checked.
constexpr FormTable::Row kRows[kControlCount] = {
    {ControlKind::Label, "statusLabel", kGreeting, {16, 8, 201, 41}, false, kNoGroup,
     "", "処理の状況"},
    // Shown over the status label's lines below the first, which a
    // failure's status leaves free; empty until a run ends without a page.
    {ControlKind::Label, "reasonLabel", "", {16, 22, 201, 26}, false, kNoGroup,
     "", "目次を生成できなかった理由"},
    {ControlKind::CheckBox, "htmlOnlyBox", "HTMLファイルのみを目次化(&F)", {40, 48, 161, 17}, true, kNoGroup,
     "HTMLファイルのみを目次化", kHtmlOnlyTip, kHtmlOnlyTip, true, true},
    {ControlKind::GroupBox, "layoutGroup", "生成するHTML目次の形式(&L)", kGroup, false, kNoGroup,
     "生成するHTML目次の形式", "目次の並べ方を選ぶ", kSeparatorTip, true},
    LayoutItemRow(0, "layoutItem0"),
    LayoutItemRow(1, "layoutItem1"),
    LayoutItemRow(2, "layoutItem2"),
    {ControlKind::LineEdit, "separatorEdit", "", {184, 121, 33, 19}, true, kNoGroup,
     "区切り文字", kSeparatorTip, "", true},
};
// clang-format on
static_assert(kLayoutCount == 3 && static_cast<int>(Control::SeparatorEdit) == 7);

}  // namespace

const FormTable::Row& SpecOf(Control control) { return kRows[static_cast<int>(control)]; }

std::vector<Control> TabOrder() {
    std::vector<Control> order;
    for (int index = 0; index < kLayoutCount; ++index) order.push_back(LayoutItem(index));
    order.push_back(Control::HtmlOnlyBox);
    order.push_back(Control::SeparatorEdit);
    return order;
}

ContentsSettings ReadSettings(const Controls& controls) {
    ContentsSettings settings;
    for (int index = 0; index < kLayoutCount; ++index)
        if (controls.IsChecked(LayoutItem(index))) settings.layout = static_cast<Layout>(index);
    settings.htmlOnly = controls.IsChecked(Control::HtmlOnlyBox);
    settings.separatorText = controls.TypedText(Control::SeparatorEdit);
    return settings;
}

}  // namespace WindowForm
