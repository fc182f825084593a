#include "qt/ProgramIcon.h"

#include <QApplication>
#include <QWidget>

// The icon's images live in a resource compiled into a static library; an
// explicit initialisation keeps the linker from dropping it. It must sit in
// the global namespace, where the resource's initialiser is declared.
static void LoadIconResource() {
    static bool loaded = false;
    if (loaded) return;
    Q_INIT_RESOURCE(zelkat);
    loaded = true;
}

QIcon ProgramIcon() {
    LoadIconResource();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        icon.addFile(QStringLiteral(":/icons/zelkat-%1.png").arg(size), QSize(size, size));
    }
    icon.addFile(QString::fromLatin1(kProgramIconPath), QSize(256, 256));
    return icon;
}

void ApplyProgramIcon(QWidget* window) {
    const QIcon icon = ProgramIcon();
    if (qApp != nullptr) QApplication::setWindowIcon(icon);
    if (window != nullptr) window->setWindowIcon(icon);
}
