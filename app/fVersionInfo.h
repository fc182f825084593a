#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

/// The version information window: product name, version, icon, a sentence
/// on the tool and the maker's notice, which links to the maker's web page.
/// Created hidden at start and shown modally on demand.
class TfrmVersionInfo : public QDialog {
    Q_OBJECT

public:
    explicit TfrmVersionInfo(QWidget* parent = nullptr);
    ~TfrmVersionInfo() override;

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

    void btnOKClick();
    void FormCreate();
    void FormDestroy();
    void Label4Click();
    void Label4MouseMove();
    void FormMouseMove();
    /// Takes back the hand pointer if this window set it.
    void RestoreCursor();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* btnOK = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    /// This window has put the hand pointer on the application's cursor stack.
    bool handCursorSet = false;
};

/// The program-wide version window (created by the window program at start).
extern TfrmVersionInfo* frmVersionInfo;
