#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

/// The version information window: product name, version, icon, a sentence
/// on the tool and the maker's notice, which links to the maker's web page.
/// Created hidden at start and shown modally on demand.
class VersionWindow : public QDialog {
    Q_OBJECT

  public:
    explicit VersionWindow(QWidget* parent = nullptr);
    ~VersionWindow() override;

    /// Shows the window modally, centred on its parent; returns when closed.
    int ShowModal();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void BuildForm();
    void PlaceControls();
    /// Places the window's frame in the middle of its parent window's.
    void CentreOnParent();

    void OnOk();
    void BuildWindow();
    void TearDown();
    void OpenHomepage();
    void ShowHandOverLink();
    void ShowPlainPointer();
    /// Takes back the hand pointer if this window set it.
    void RestoreCursor();

    QLabel* productLabel = nullptr;
    QLabel* versionLabel = nullptr;
    QPushButton* okButton = nullptr;
    QLabel* iconLabel = nullptr;
    QLabel* descriptionLabel = nullptr;
    QLabel* homepageLink = nullptr;
    /// This window has put the hand pointer on the application's cursor stack.
    bool handCursorSet = false;
};
