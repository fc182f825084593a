/*
 * Chooses an installed family that can show Japanese and makes fonts of it. JapaneseFamily goes
 * from the caller's names to a fixed list and then to the font database's own answer, each step
 * only when the one before found nothing.
 */
#include "qt/JapaneseFont.h"

#include <QFontDatabase>
#include <QStringList>

QString JapaneseFamily(std::initializer_list<const char*> preferred) {
    const QStringList installed = QFontDatabase::families();
    auto firstInstalled = [&installed](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const QString family = QString::fromUtf8(name);
            // The order of the names decides, not that of the database; the spelling returned is
            // the caller's.
            if (installed.contains(family, Qt::CaseInsensitive)) return family;
        }
        return QString();
    };
    QString family = firstInstalled(preferred);
    if (family.isEmpty()) {
        family = firstInstalled({"IPAPGothic", "IPA Pゴシック", "Noto Sans CJK JP", "VL PGothic",
                                 "TakaoPGothic", "IPAGothic", "Noto Sans JP", "VL Gothic",
                                 "Source Han Sans JP"});
    }
    if (family.isEmpty()) {
        const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
        if (!japanese.isEmpty()) family = japanese.first();
    }
    return family;
}

QFont MakeFont(const QString& family, int pixelSize, bool bold) {
    QFont font;
    if (!family.isEmpty()) font.setFamily(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// The first call fixes the family for the rest of the run, and needs the application object to
// exist already.
QFont JapaneseFont(int pixelSize) {
    // Looked up once: every control of the main window asks.
    static const QString family = JapaneseFamily({"ＭＳ Ｐゴシック", "MS PGothic"});
    return MakeFont(family, pixelSize);
}
