/*
 * Passes each URL to one replaceable function kept for the whole process, or to the desktop while
 * that function is empty.
 */
#include "app/DesktopServices.h"

#include <QDesktopServices>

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
    QDesktopServices::openUrl(url);
}

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }

}  // namespace DesktopServices
