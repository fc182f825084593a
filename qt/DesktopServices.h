#pragma once

#include <QString>
#include <QUrl>
#include <functional>

/// Opens folders and web addresses with the desktop's programs. Tests set an
/// observer instead, so they can see what would be opened without launching
/// anything.
namespace DesktopServices {

using UrlOpener = std::function<void(const QUrl&)>;

/// Opens `url` with the desktop (or hands it to the observer when one is set,
/// or writes it to the desktop log when one is named).
void OpenUrl(const QUrl& url);

/// Opens the folder `url` with the desktop's program for folders, as
/// OpenUrl does; but opens nothing and returns false when the desktop has
/// no such program or would start this program on it (it is asked with
/// `xdg-mime`), so a run that ends by opening its folder can never start
/// another run on it.
bool OpenFolder(const QUrl& url);

/// Replaces the desktop by `opener`; an empty function puts the desktop back.
void SetUrlOpener(UrlOpener opener);

/// For tests that run the whole program as a child process: when the
/// environment variable ZELKAT_DESKTOP_LOG names a file, appends `line` to
/// it and returns true; the caller then launches nothing and waits for no
/// one (a folder is not opened, a message box closes at once). False when
/// no log is named.
bool WriteDesktopLog(const QString& line);

}  // namespace DesktopServices
