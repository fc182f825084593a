#pragma once

#include <string>
#include <vector>

#include "contents/ContentsPageWriter.h"
#include "window/FormTable.h"

/// The settings window's form as data, the same for every toolkit: its
/// title, controls, texts (UTF-8), places (pixels of the client area, for a
/// 12-pixel font) and tab order; and how its controls show and read the
/// choices it holds (what is left out, the order, the page's character set
/// and form, whether what cannot be read fails the run). The main window opens it from its menu.
namespace SettingsForm {

using FormTable::Rect;

inline constexpr const char* kTitle = "設定";
inline constexpr int kClientWidth = 320;
inline constexpr int kClientHeight = 348;
/// The height of the form's font, in pixels.
inline constexpr int kFontPixels = 12;

/// The controls, in the order they are made.
enum class Control {
    ExcludeLabel,
    ExcludeEdit,
    HiddenBox,
    OrderGroup,
    NtfsOrderItem,
    NaturalOrderItem,
    FoldersFirstBox,
    CharsetGroup,
    ShiftJisItem,
    Utf8Item,
    PageGroup,
    ClassicItem,
    ModernItem,
    StrictBox,
    OkButton,
    CancelButton,
    Count,  ///< not a control: how many there are
};
inline constexpr int kControlCount = static_cast<int>(Control::Count);

/// The control `control` of the form.
const FormTable::Row& SpecOf(Control control);

/// The order of the controls that take the focus: Tab goes through them,
/// stopping once in a group, at its checked item.
std::vector<Control> TabOrder();

/// What the form reads of its controls, from the toolkit.
class Controls {
  public:
    virtual ~Controls() = default;
    /// A check box or radio button is checked.
    virtual bool IsChecked(Control control) const = 0;
    /// The text typed into the text box (UTF-8, lines ended by "\n").
    virtual std::string TypedText(Control control) const = 0;
};

/// Whether the check box or radio button `control` shows checked for `settings`.
bool CheckedFor(Control control, const ContentsSettings& settings);

/// The text of the patterns' box for `settings`: one pattern a line.
std::string PatternsText(const ContentsSettings& settings);

/// The row of `control` as it shows `settings`: a check box or radio button
/// checked as CheckedFor says, the patterns' box holding `patterns` (their
/// PatternsText, which must outlive the row).
FormTable::Row RowShowing(Control control, const ContentsSettings& settings,
                          const std::string& patterns);

/// Reads the choices as `controls` show them into `settings` (its other
/// settings stay). False, with a message to show (and `settings` as it
/// was), when a line typed is no pattern of names.
bool ReadChoices(const Controls& controls, ContentsSettings& settings, std::string& message);

}  // namespace SettingsForm
