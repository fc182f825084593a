#pragma once

#include <QDialog>

/// The version information window: product name, version, icon, a sentence
/// on the tool and the maker's notice, which links to the maker's web page.
/// Created hidden at start and shown modally on demand.
class TfrmVersionInfo : public QDialog {
    Q_OBJECT

public:
    explicit TfrmVersionInfo(QWidget* parent = nullptr);

    /// Shows the window modally, centred on its parent; returns when closed.
    int ShowModal();
};

/// The program-wide version window (created by the window program at start).
extern TfrmVersionInfo* frmVersionInfo;
