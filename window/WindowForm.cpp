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

const char* const kHtmlOnlyTip = ".html/.htm/.shtmlのみを目次対象とする場合はチェックする";
const char* const kSeparatorTip =
    "「横出力」時の項目間の区切り文字を指定できる。（指定無しの時は半角スペース扱い）";

// The group's items, one below the other inside its frame.
constexpr Rect kGroup = {8, 72, 217, 73};
constexpr Rect ItemRect(int index) { return {kGroup.x + 8, kGroup.y + 14 + 18 * index, 201, 18}; }

struct Table {
    ControlSpec specs[kControlCount];

    Table() {
        specs[static_cast<int>(Control::StatusLabel)] = {
            ControlKind::Label, "statusLabel",    kGreeting, "",    "",
            "処理の状況",       {16, 8, 201, 41}, false,     false, false};
        // Shown over the status label's lines below the first, which a
        // failure's status leaves free; empty until a run ends without a page.
        specs[static_cast<int>(Control::ReasonLabel)] = {
            ControlKind::Label,           "reasonLabel",     "",    "",    "",
            "目次を生成できなかった理由", {16, 22, 201, 26}, false, false, false};
        specs[static_cast<int>(Control::HtmlOnlyBox)] = {ControlKind::CheckBox,
                                                         "htmlOnlyBox",
                                                         "HTMLファイルのみを目次化(&F)",
                                                         kHtmlOnlyTip,
                                                         "HTMLファイルのみを目次化",
                                                         kHtmlOnlyTip,
                                                         {40, 48, 161, 17},
                                                         true,
                                                         true,
                                                         true};
        specs[static_cast<int>(Control::LayoutGroup)] = {ControlKind::GroupBox,
                                                         "layoutGroup",
                                                         "生成するHTML目次の形式(&L)",
                                                         kSeparatorTip,
                                                         "生成するHTML目次の形式",
                                                         "目次の並べ方を選ぶ",
                                                         kGroup,
                                                         false,
                                                         false,
                                                         true};
        for (int index = 0; index < kLayoutCount; ++index) {
            specs[static_cast<int>(LayoutItem(index))] = {ControlKind::RadioButton,
                                                          "layoutItem" + std::to_string(index),
                                                          kLayoutTexts[index],
                                                          "",
                                                          kLayoutTexts[index],
                                                          "生成するHTML目次の形式",
                                                          ItemRect(index),
                                                          index == 0,
                                                          index == 0,
                                                          true};
        }
        specs[static_cast<int>(Control::SeparatorEdit)] = {
            ControlKind::LineEdit, "separatorEdit",    "",    "",   "区切り文字",
            kSeparatorTip,         {184, 121, 33, 19}, false, true, true};
    }
};

}  // namespace

const ControlSpec& SpecOf(Control control) {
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

char Mnemonic(const char* text) {
    const std::string caption = text;
    const std::string::size_type at = caption.rfind("(&");
    if (at == std::string::npos || at + 3 >= caption.size() || caption[at + 3] != ')') return 0;
    return caption[at + 2];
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
