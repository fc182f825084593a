#pragma once

#include <QDialog>
#include <map>

#include "contents/ContentsPageWriter.h"
#include "window/SettingsForm.h"

class QAbstractButton;
class QPlainTextEdit;
class QWidget;

/// The settings window in Qt: the controls of SettingsForm, showing the
/// choices it was given; OK takes them when every typed pattern is one,
/// Cancel leaves them.
class SettingsWindow : public QDialog, private SettingsForm::Controls {
    Q_OBJECT

  public:
    SettingsWindow(const ContentsSettings& choices, QWidget* parent);

    /// The choices as accepted (those given until OK is pressed).
    const ContentsSettings& Choices() const { return choices; }

  private:
    bool IsChecked(SettingsForm::Control control) const override;
    std::string TypedText(SettingsForm::Control control) const override;
    void Accept();

    ContentsSettings choices;
    std::map<SettingsForm::Control, QWidget*> controls;
};
