// Work in progress: the version window.
#include "app/fVersionInfo.h"

TfrmVersionInfo* frmVersionInfo = nullptr;

TfrmVersionInfo::TfrmVersionInfo(QWidget* parent) : QDialog(parent) {}

int TfrmVersionInfo::ShowModal() { return exec(); }
