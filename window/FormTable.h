#pragma once

#include <string>

/// A window's form as data, the same for every toolkit and every window:
/// a table of rows, one a control, that each toolkit translates into its
/// own controls in one place.
namespace FormTable {

/// A place in pixels of a window's client area, as designed.
struct Rect {
    int x, y, width, height;
    constexpr int Right() const { return x + width; }
    constexpr int Bottom() const { return y + height; }
};

enum class ControlKind {
    Label,        ///< a text shown, not edited
    Icon,         ///< the program's icon
    CheckBox,     ///< checked or not
    GroupBox,     ///< a frame with a caption around radio buttons
    RadioButton,  ///< one choice of its group
    LineEdit,     ///< one line typed
    TextBox,      ///< lines typed
    Button,       ///< a push button
    Link,         ///< a text that opens a web page, reached with Tab
};

/// Not the row of a group box: a control in no group.
inline constexpr int kNoGroup = -1;

/// One control of a form. Texts are UTF-8; an empty text is none.
struct Row {
    ControlKind kind;
    const char* name;  ///< the toolkit's object name
    const char* text;  ///< with "(&X)" after it (or "&" before X) for the mnemonic Alt+X
    Rect place;        ///< in the client area, also for a group's items
    /// Reached with Tab (the items of a group as one stop: its first).
    bool tabStop = false;
    int group = kNoGroup;  ///< a radio button's group box: its row's index
    /// What assistive technology calls the control; empty for the name the
    /// toolkit gives it (its text without the mnemonic, a label's buddy's).
    const char* accessibleName = "";
    const char* accessibleDescription = "";  ///< what the control is for
    const char* toolTip = "";
    bool disabledWhileRunning = false;  ///< while a run goes on
    bool checked = false;               ///< a check box or radio button at the start
    bool isDefault = false;             ///< the button that Enter presses
};

/// The key that goes with Alt for `text`'s mnemonic ("(&F)" gives 'F'); 0 for none.
char Mnemonic(const char* text);

/// `text` as assistive technology reads it: without its mnemonic's "(&X)".
std::string WithoutMnemonic(const char* text);

}  // namespace FormTable
