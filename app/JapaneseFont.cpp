/*
 * Makes a font of the requested pixel size in a Japanese family, which is searched for once and
 * then shared by later calls.
 */
#include "app/JapaneseFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

QString JapaneseFamily() {
    // Initialised on the first call only, so fonts installed later go unnoticed until the program
    // restarts.
    static const QString chosen = [] {
        const QStringList installed = QFontDatabase::families();
        const char* const preferred[] = {
            "ＭＳ Ｐゴシック",  "MS PGothic", "IPAPGothic",         "IPA Pゴシック",
            "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic",       "IPAGothic",
            "Noto Sans JP",     "VL Gothic",  "Source Han Sans JP",
        };
        // The list order is the order of preference, whatever order the system reports.
        for (const char* name : preferred) {
            const QString family = QString::fromUtf8(name);
            if (installed.contains(family, Qt::CaseInsensitive)) return family;
        }
        const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
        return japanese.isEmpty() ? QString() : japanese.first();
    }();
    return chosen;
}

}  // namespace

QFont JapaneseFont(int pixelSize) {
    QFont font;
    const QString family = JapaneseFamily();
    // Without a family the default font keeps its own, and only the size changes.
    if (!family.isEmpty()) font.setFamily(family);
    font.setPixelSize(pixelSize);
    return font;
}
