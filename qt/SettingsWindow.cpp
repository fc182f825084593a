#include "qt/SettingsWindow.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "qt/JapaneseFont.h"
#include "qt/ShowMessage.h"

using SettingsForm::Control;
using SettingsForm::ControlKind;

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

SettingsWindow::SettingsWindow(const ContentsSettings& given, QWidget* parent)
    : QDialog(parent), choices(given) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(Text(SettingsForm::kTitle));
    setFont(JapaneseFont(SettingsForm::kFontPixels));
    std::map<Control, QButtonGroup*> groups;
    for (int index = 0; index < SettingsForm::kControlCount; ++index) {
        const Control control = static_cast<Control>(index);
        const SettingsForm::ControlSpec& row = SettingsForm::SpecOf(control);
        const QString text = Text(row.text);
        QWidget* widget = nullptr;
        switch (row.kind) {
            case ControlKind::Label:
                widget = new QLabel(text, this);
                break;
            case ControlKind::TextBox: {
                auto* edit = new QPlainTextEdit(this);
                edit->setPlainText(QString::fromStdString(SettingsForm::PatternsText(choices)));
                edit->setTabChangesFocus(true);
                widget = edit;
                break;
            }
            case ControlKind::CheckBox: {
                auto* box = new QCheckBox(text, this);
                box->setChecked(SettingsForm::CheckedFor(control, choices));
                widget = box;
                break;
            }
            case ControlKind::GroupBox:
                widget = new QGroupBox(text, this);
                break;
            case ControlKind::RadioButton: {
                auto* item = new QRadioButton(text, this);
                QButtonGroup*& group = groups[row.group];
                if (!group) group = new QButtonGroup(this);
                group->addButton(item);
                item->setChecked(SettingsForm::CheckedFor(control, choices));
                widget = item;
                break;
            }
            case ControlKind::Button: {
                auto* button = new QPushButton(text, this);
                if (control == Control::OkButton) {
                    button->setDefault(true);
                    connect(button, &QPushButton::clicked, this, &SettingsWindow::Accept);
                } else {
                    connect(button, &QPushButton::clicked, this, &QDialog::reject);
                }
                widget = button;
                break;
            }
        }
        widget->setObjectName(QString::fromUtf8(row.name));
        widget->setGeometry(row.rect.x, row.rect.y, row.rect.width, row.rect.height);
        controls[control] = widget;
    }
    // The patterns' label names the box for assistive technology and its mnemonic.
    static_cast<QLabel*>(controls[Control::ExcludeLabel])->setBuddy(controls[Control::ExcludeEdit]);
    // Group boxes are drawn below their items.
    for (const auto& [control, widget] : controls) {
        if (SettingsForm::SpecOf(control).kind == ControlKind::GroupBox) widget->lower();
    }
    const std::vector<Control> order = SettingsForm::TabOrder();
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(controls[order[i]], controls[order[i + 1]]);
    setFixedSize(SettingsForm::kClientWidth, SettingsForm::kClientHeight);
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
