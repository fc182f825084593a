#include "window/WindowForm.h"

namespace WindowForm {

namespace {

// One item per layout, in the order of Layout.
const char* const kLayoutTexts[] = {
    "縦出力（階層をインデントしない）",
    "縦出力(階層をインデントする)",
    "横出力[区切りを指定可能→]",
};
static_assert(sizeof kLayoutTexts / sizeof kLayoutTexts[0] == kLayoutCount);

// The group's items, one below the other inside its frame.
constexpr Rect kGroup = {8, 72, 217, 73};
constexpr Rect ItemRect(int index) { return {kGroup.x + 8, kGroup.y + 14 + 18 * index, 201, 18}; }

struct Table {
    ControlSpec specs[kControlCount];

    Table() {
        specs[static_cast<int>(Control::StatusLabel)] = {
            ControlKind::Label, "statusLabel", kGreeting, "",
            {16, 8, 201, 41},   false,         false,     false};
        specs[static_cast<int>(Control::HtmlOnlyBox)] = {
            ControlKind::CheckBox,
            "htmlOnlyBox",
            "HTMLファイルのみを目次化",
            ".html/.htm/.shtmlのみを目次対象とする場合はチェックする",
            {40, 48, 161, 17},
            true,
            false,
            true};
        specs[static_cast<int>(Control::LayoutGroup)] = {
            ControlKind::GroupBox,
            "layoutGroup",
            "生成するHTML目次の形式",
            "「横出力」時の項目間の区切り文字を指定できる。（指定無しの時は半角スペース扱い）",
            kGroup,
            false,
            false,
            true};
        for (int index = 0; index < kLayoutCount; ++index) {
            specs[static_cast<int>(LayoutItem(index))] = {ControlKind::RadioButton,
                                                          "layoutItem" + std::to_string(index),
                                                          kLayoutTexts[index],
                                                          "",
                                                          ItemRect(index),
                                                          index == 0,
                                                          index == 0,
                                                          true};
        }
        specs[static_cast<int>(Control::SeparatorEdit)] = {
            ControlKind::LineEdit, "separatorEdit", "", "", {184, 121, 33, 19}, false, true, true};
    }
};

}  // namespace

const ControlSpec& Spec(Control control) {
    static const Table table;
    return table.specs[static_cast<int>(control)];
}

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
