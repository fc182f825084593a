#include "qt/DesktopServices.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <cstdlib>

namespace DesktopServices {
namespace {
UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}

// Is a program other than this one the desktop's choice for folders? Where
// the question cannot be asked (no xdg-utils), the desktop is left to open
// the folder its own way: without xdg-open it does not start programs by
// their menu entry.
bool FoldersOpenElsewhere() {
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("inode/directory")});
    if (!query.waitForStarted(5000)) return true;
    if (!query.waitForFinished(10000)) {
        query.kill();
        query.waitForFinished(5000);
        return true;
    }
    const QString handler = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    return !handler.isEmpty() && handler != QStringLiteral(ZELKAT_APP_ID ".desktop");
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

bool OpenFolder(const QUrl& url) {
    if (Opener()) {
        Opener()(url);
        return true;
    }
    if (WriteDesktopLog(QStringLiteral("open ") + url.toString())) return true;
    if (!FoldersOpenElsewhere()) return false;
    QDesktopServices::openUrl(url);
    return true;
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
