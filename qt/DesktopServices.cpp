#include "qt/DesktopServices.h"

#include <QDesktopServices>
#include <QFile>
#include <cstdlib>

namespace DesktopServices {
namespace {
UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}
}  // namespace

void OpenUrl(const QUrl& url) {
    if (Opener()) {
        Opener()(url);
        return;
    }
    if (WriteDesktopLog(QStringLiteral("open ") + url.toString())) return;
    QDesktopServices::openUrl(url);
}

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

bool WriteDesktopLog(const QString& line) {
    const char* path = std::getenv("ZELKAT_DESKTOP_LOG");
    if (!path || !*path) return false;
    QFile log(QFile::decodeName(path));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) log.write((line + '\n').toUtf8());
    return true;
}

}  // namespace DesktopServices
