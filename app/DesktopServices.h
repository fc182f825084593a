#pragma once

#include <QString>
#include <QUrl>
#include <functional>

/// Opens folders and web addresses with the desktop's programs. Tests set an
/// observer instead, so they can see what would be opened without launching
/// anything.
namespace DesktopServices {

using UrlOpener = std::function<void(const QUrl&)>;

/// Opens `url` with the desktop (or hands it to the observer when one is set).
void OpenUrl(const QUrl& url);

/// Replaces the desktop by `opener`; an empty function puts the desktop back.
void SetUrlOpener(UrlOpener opener);

}  // namespace DesktopServices
