/*
 * Turns one row of the form's table into a Qt widget. MakeWidget picks the class by the row's kind
 * and sets what belongs to that class, such as a check or a default button; MakeControl then adds
 * what the kinds share, from names to focus and place. The parent owns the result.
 */
#include "qt/FormControl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using FormTable::ControlKind;

namespace {

QWidget* MakeWidget(const FormTable::Row& row, QWidget* parent) {
    const QString text = QString::fromUtf8(row.text);
    switch (row.kind) {
        case ControlKind::Label:
        case ControlKind::Link:
            return new QLabel(text, parent);
        case ControlKind::Icon: {
            auto* icon = new QLabel(parent);
            icon->setAlignment(Qt::AlignCenter);
            return icon;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(text, parent);
        case ControlKind::CheckBox:
        case ControlKind::RadioButton: {
            QAbstractButton* button = nullptr;
            if (row.kind == ControlKind::CheckBox)
                button = new QCheckBox(text, parent);
            else
                button = new QRadioButton(text, parent);
            // Radio buttons under one parent exclude each other, so of several checked rows the
            // last one made stays checked.
            button->setChecked(row.checked);
            return button;
        }
        case ControlKind::LineEdit:
            return new QLineEdit(text, parent);
        case ControlKind::TextBox: {
            auto* edit = new QPlainTextEdit(parent);
            edit->setPlainText(text);
            // Tab moves on to the next control instead of typing a tab character, so the keyboard
            // can leave the box.
            edit->setTabChangesFocus(true);
            return edit;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(text, parent);
            button->setDefault(row.isDefault);
            return button;
        }
    }
    // A new kind needs a case above, as MakeControl uses the result without a null test.
    return nullptr;
}

}  // namespace

QWidget* MakeControl(const FormTable::Row& row, QWidget* parent, QPoint origin) {
    QWidget* control = MakeWidget(row, parent);
    control->setObjectName(QString::fromLatin1(row.name));
    // The row's texts are read through their pointers: one that is left out must be an empty
    // string, not null.
    if (*row.toolTip) control->setToolTip(QString::fromUtf8(row.toolTip));
    // Without a name of its own, a control is called by its text without
    // the mnemonic (a box by its label).
    if (*row.accessibleName)
        control->setAccessibleName(QString::fromUtf8(row.accessibleName));
    else if (FormTable::Mnemonic(row.text))
        control->setAccessibleName(QString::fromStdString(FormTable::WithoutMnemonic(row.text)));
    if (*row.accessibleDescription)
        control->setAccessibleDescription(QString::fromUtf8(row.accessibleDescription));
    // The row overrules the class's default, such as a QLabel's, which takes no focus. A policy is
    // a set of bits, hence the mask.
    if (row.tabStop && !(control->focusPolicy() & Qt::TabFocus)) {
        control->setFocusPolicy(Qt::StrongFocus);  // a link, reached with Tab
    } else if (!row.tabStop && row.kind != ControlKind::RadioButton &&
               (control->focusPolicy() & Qt::TabFocus)) {
        // Clickable, but not a tab stop; a group's items are one stop by themselves.
        control->setFocusPolicy(Qt::ClickFocus);
    }
    // The row's place counts from the form's client area, the widget's from its parent: with
    // origin (10, 20), a row at (15, 50) lands at (5, 30).
    control->setGeometry(
        QRect(row.place.x, row.place.y, row.place.width, row.place.height).translated(-origin));
    return control;
}
