#pragma once

#include "window/WindowForm.h"

/// The version window's form as data, the same for every toolkit: texts
/// (UTF-8) and places as designed, in pixels of the client area. A toolkit
/// only grows it when the notice (a build setting) would otherwise be cut.
namespace VersionForm {

using WindowForm::Rect;

inline const char* const kTitle = "バージョン情報";
inline const char* const kProduct = WindowForm::kProgramName;
inline const char* const kVersion = "version " ZELKAT_VERSION " (" ZELKAT_RELEASE_DATE ")";
inline const char* const kDescription =
    "既存のHTMLファイルやその他ファイルから簡単にリンク付きの目次HTMLファイルを生成するツール";
/// The copyright notice and, in brackets after a wide space, the web address it links to.
inline const char* const kNoticeBeforeAddress = ZELKAT_COPYRIGHT "　(";
inline const char* const kNoticeAfterAddress = ")";
inline const char* const kHomepage = ZELKAT_HOMEPAGE;
inline const char* const kOk = "OK";

/// What assistive technology calls the controls that show no text of their
/// own, and what each control is for.
inline const char* const kIconName = "Zelkatのアイコン";
inline const char* const kIconDescription = "プログラムのアイコン";
inline const char* const kProductDescription = "プログラムの名前";
inline const char* const kVersionDescription = "版と公開日";
inline const char* const kDescriptionDescription = "このプログラムについて";
inline const char* const kHomepageDescription = "EnterキーかSpaceキーでウェブページを開く";
inline const char* const kOkDescription = "バージョン情報を閉じる";

inline constexpr int kClientWidth = 304;
inline constexpr int kClientHeight = 189;
inline constexpr Rect kIconRect = {8, 16, 64, 64};
inline constexpr Rect kProductRect = {88, 16, 0, 0};  ///< sized to its text
inline constexpr Rect kVersionRect = {88, 40, 0, 0};  ///< sized to its text
inline constexpr Rect kHomepageRect = {88, 64, 185, 25};
inline constexpr Rect kDescriptionRect = {32, 104, 257, 41};
inline constexpr Rect kOkRect = {224, 160, 75, 25};
/// The room kept right of a text that widens the window.
inline constexpr int kRightMargin = 8;

}  // namespace VersionForm
