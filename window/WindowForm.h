#pragma once

#include <string>
#include <vector>

#include "contents/ContentsSettings.h"
#include "window/FormTable.h"

/// The main window's form as data, the same for every toolkit: its title,
/// menus, controls, texts (UTF-8), places as designed (pixels of the
/// client area, for a 12-pixel font), tab stops and what a run disables.
/// A toolkit makes its controls from these tables and only grows them
/// when its font makes a text wider than designed.
namespace WindowForm {

using FormTable::Rect;

/// The program's name: the caption of its message boxes.
inline constexpr const char* kProgramName = "Zelkat";
inline constexpr const char* kTitle = "HTML目次生成";
inline constexpr int kClientWidth = 233;
inline constexpr int kClientHeight = 151;
/// Where the window first shows, on the screen.
inline constexpr int kLeft = 315;
inline constexpr int kTop = 254;
/// The height of the form's font, in pixels.
inline constexpr int kFontPixels = 12;

/// The menu commands.
enum class Command { ChooseFolder, Stop, EditSettings, Quit, ShowVersion };
inline constexpr int kCommandCount = 5;

struct MenuItem {
    Command command;
    const char* name;       ///< the toolkit's object name
    const char* text;       ///< with "&" before the mnemonic
    char controlKey;        ///< Ctrl + this key runs it; 0 for none
    bool enabledWhileIdle;  ///< enabled while no run goes on
    bool enabledWhileRunning;
};

struct Menu {
    const char* name;
    const char* text;
    const MenuItem* items;
    int itemCount;
};

inline const MenuItem kMainMenuItems[] = {
    {Command::ChooseFolder, "chooseFolderAction", "HTML目次生成(&R)", 0, true, false},
    {Command::Stop, "stopAction", "中断(&S)", 'S', false, true},
    {Command::EditSettings, "settingsAction", "設定(&O)...", 0, true, true},
    {Command::Quit, "quitAction", "終了(&X)", 0, true, true},
};
inline const MenuItem kHelpMenuItems[] = {
    {Command::ShowVersion, "versionAction", "ﾊﾞｰｼﾞｮﾝ情報(&V)", 0, true, true},
};
inline const Menu kMenus[] = {
    {"mainMenu", "メイン(&M)", kMainMenuItems, 4},
    {"helpMenu", "情報(&H)", kHelpMenuItems, 1},
};

/// The controls, in the order they are made.
enum class Control {
    StatusLabel,
    ReasonLabel,  ///< why the last run ended without a page, below the status
    HtmlOnlyBox,
    LayoutGroup,
    LayoutItem,  ///< the first of kLayoutCount items, one per Layout in order
    SeparatorEdit = LayoutItem + kLayoutCount,
    Count,  ///< not a control: how many there are
};
inline constexpr int kControlCount = static_cast<int>(Control::Count);

/// The control of layout `layout`'s item.
inline constexpr Control LayoutItem(int layout) {
    return static_cast<Control>(static_cast<int>(Control::LayoutItem) + layout);
}

/// The control `control` of the form.
const FormTable::Row& SpecOf(Control control);

/// The order in which Tab goes through the controls (of which only the tab
/// stops take the focus): the layout's items, the check box, the separator.
std::vector<Control> TabOrder();

/// The label's text at the start, before any run.
inline constexpr const char* kGreeting =
    "この画面に目次を作りたい任意のフォルダをドラッグ＆ドロップしてください";

/// The folder picker's prompt.
inline constexpr const char* kFolderPrompt = "HTML目次を生成したいフォルダを指定して下さい。";

/// The separator box: bold, 11 pixels, on aqua, over the group's frame
/// right of the last item's arrow.
inline constexpr int kSeparatorFontPixels = 11;
inline constexpr unsigned char kSeparatorBackground[3] = {0x00, 0xFF, 0xFF};
/// The separator's text: dark, whatever the style's text colour, so that it
/// reads on the fixed background.
inline constexpr unsigned char kSeparatorText[3] = {0x00, 0x00, 0x00};

/// What the form reads of its controls, from the toolkit.
class Controls {
  public:
    virtual ~Controls() = default;
    /// A check box or radio button is checked.
    virtual bool IsChecked(Control control) const = 0;
    /// The text typed into a line edit (UTF-8).
    virtual std::string TypedText(Control control) const = 0;
};

/// The settings as `controls` show them now.
ContentsSettings ReadSettings(const Controls& controls);

}  // namespace WindowForm
