#include "qt/SettingsWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "qt/FormControl.h"
#include "qt/JapaneseFont.h"
#include "qt/ShowMessage.h"

using FormTable::ControlKind;
using SettingsForm::Control;

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

SettingsWindow::SettingsWindow(const ContentsSettings& given, QWidget* parent)
    : QDialog(parent), choices(given) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(Text(SettingsForm::kTitle));
    setFont(JapaneseFont(SettingsForm::kFontPixels));
    std::map<int, QButtonGroup*> groups;
    const std::string patterns = SettingsForm::PatternsText(choices);
    for (int index = 0; index < SettingsForm::kControlCount; ++index) {
        const Control control = static_cast<Control>(index);
        const FormTable::Row& row = SettingsForm::SpecOf(control);
        const FormTable::Row shown = SettingsForm::RowShowing(control, choices, patterns);
        // A group's items are its children, so that assistive technology
        // names the group with them; they are made after it.
        QWidget* widget = row.group == FormTable::kNoGroup
                              ? MakeControl(shown, this)
                              : MakeControl(shown, controls[static_cast<Control>(row.group)],
                                            controls[static_cast<Control>(row.group)]->pos());
        if (row.kind == ControlKind::RadioButton) {
            QButtonGroup*& group = groups[row.group];
            if (!group) group = new QButtonGroup(this);
            group->addButton(static_cast<QRadioButton*>(widget));
        }
        controls[control] = widget;
    }
    connect(static_cast<QPushButton*>(controls[Control::OkButton]), &QPushButton::clicked, this,
            &SettingsWindow::Accept);
    connect(static_cast<QPushButton*>(controls[Control::CancelButton]), &QPushButton::clicked, this,
            &QDialog::reject);
    // The patterns' label names the box for assistive technology and its mnemonic.
    static_cast<QLabel*>(controls[Control::ExcludeLabel])->setBuddy(controls[Control::ExcludeEdit]);
    controls[Control::ExcludeEdit]->setAccessibleName(QString::fromStdString(
        FormTable::WithoutMnemonic(SettingsForm::SpecOf(Control::ExcludeLabel).text)));
    // Group boxes are drawn below their items.
    for (const auto& [control, widget] : controls) {
        if (SettingsForm::SpecOf(control).kind == ControlKind::GroupBox) widget->lower();
    }
    // Every item of a group stands in the chain, whichever is checked: Tab
    // stops at the checked one and goes on from there.
    const std::vector<Control> order = SettingsForm::TabOrder();
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(controls[order[i]], controls[order[i + 1]]);
    setFixedSize(SettingsForm::kClientWidth, SettingsForm::kClientHeight);
    // The first control has the focus, shown as the keyboard's.
    controls[order.front()]->setFocus(Qt::TabFocusReason);
    setAttribute(Qt::WA_KeyboardFocusChange);
}

bool SettingsWindow::IsChecked(Control control) const {
    const auto* button = qobject_cast<const QAbstractButton*>(controls.at(control));
    return button && button->isChecked();
}

std::string SettingsWindow::TypedText(Control control) const {
    const auto* edit = qobject_cast<const QPlainTextEdit*>(controls.at(control));
    return edit ? edit->toPlainText().toStdString() : std::string();
}

void SettingsWindow::Accept() {
    ContentsSettings read = choices;
    std::string message;
    if (!SettingsForm::ReadChoices(*this, read, message)) {
        ShowMessage(this, QString::fromStdString(message));
        return;  // the window stays open for the pattern to be mended
    }
    choices = read;
    accept();
}
