#pragma once

#include <vector>

#include "window/FormTable.h"
#include "window/WindowForm.h"

/// The version window's form as data, the same for every toolkit: texts
/// (UTF-8) and places as designed, in pixels of the client area. A toolkit
/// only grows it when the notice (a build setting) would otherwise be cut.
namespace VersionForm {

using FormTable::Rect;

inline constexpr const char* kTitle = "バージョン情報";
inline constexpr const char* kHomepage = ZELKAT_HOMEPAGE;
/// The copyright notice and, in brackets after a wide space, the web address it links to.
inline constexpr const char* kNoticeBeforeAddress = ZELKAT_COPYRIGHT "　(";
inline constexpr const char* kNoticeAfterAddress = ")";
inline constexpr const char* kNotice = ZELKAT_COPYRIGHT "　(" ZELKAT_HOMEPAGE ")";

inline constexpr int kClientWidth = 304;
inline constexpr int kClientHeight = 189;
/// The room kept right of a text that widens the window.
inline constexpr int kRightMargin = 8;

/// The controls, in the order they are made; Count is how many there are.
enum class Control { Product, Version, OkButton, Icon, Description, HomepageLink, Count };
inline constexpr int kControlCount = static_cast<int>(Control::Count);

/// In the order of Control. The labels of the product and the version are
/// sized to their texts.
// clang-format off
inline const FormTable::Row kRows[kControlCount] = {
    // kind, name, text, place, tab stop, group; the names for assistive
    // technology, tool tip, what a run disables, checked, the default button
    {FormTable::ControlKind::Label, "productLabel", WindowForm::kProgramName, {88, 16, 0, 0}, false,
     FormTable::kNoGroup, "", "プログラムの名前"},
    {FormTable::ControlKind::Label, "versionLabel", "version " ZELKAT_VERSION " (" ZELKAT_RELEASE_DATE ")",
     {88, 40, 0, 0}, false, FormTable::kNoGroup, "", "版と公開日"},
    {FormTable::ControlKind::Button, "okButton", "OK", {224, 160, 75, 25}, true, FormTable::kNoGroup,
     "", "バージョン情報を閉じる", "", false, false, true},
    {FormTable::ControlKind::Icon, "iconLabel", "", {8, 16, 64, 64}, false, FormTable::kNoGroup,
     "Zelkatのアイコン", "プログラムのアイコン"},
    {FormTable::ControlKind::Label, "descriptionLabel",
     "既存のHTMLファイルやその他ファイルから簡単にリンク付きの目次HTMLファイルを生成するツール",
     {32, 104, 257, 41}, false, FormTable::kNoGroup, "", "このプログラムについて"},
    {FormTable::ControlKind::Link, "homepageLink", kNotice, {88, 64, 185, 25}, true, FormTable::kNoGroup,
     kNotice, "EnterキーかSpaceキーでウェブページを開く"},
};
// clang-format on

/// The control `control` of the form.
inline const FormTable::Row& SpecOf(Control control) { return kRows[static_cast<int>(control)]; }

/// The order in which Tab goes through the controls that take the focus.
inline std::vector<Control> TabOrder() { return {Control::OkButton, Control::HomepageLink}; }

}  // namespace VersionForm
