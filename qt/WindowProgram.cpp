#include "window/WindowProgram.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "qt/FirstPaintReport.h"
#include "qt/WindowSession.h"
#include "run/ExitStatus.h"
#include "window/WindowForm.h"

namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Without any display the toolkit would abort the program; say why instead.
bool DisplayAvailable(int argc, char** argv) {
    if (IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY")) return true;
    for (int index = 1; index < argc; ++index)
        if (std::strcmp(argv[index], "-platform") == 0) return true;
    return false;
}

}  // namespace

int RunWindowProgram(int argc, char** argv) {
    if (!DisplayAvailable(argc, argv)) {
        std::fprintf(stderr,
                     "zelkat: no display to open the window on; use zelkat --batch FOLDER\n");
        return ExitStatus::kBadArguments;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(WindowForm::kProgramName));
    // Wayland matches windows to their menu entry (and its icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELKAT_APP_ID));
    // The interface is Japanese whatever the locale: Qt's own dialogs (the
    // folder dialog, message box buttons) follow when its translation is installed.
    QTranslator qtTranslation;
    if (qtTranslation.load(QStringLiteral("qtbase_ja"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);
    ReportFirstPaintWhenAsked();
    try {
        // Copies started from the same program file name exclude each other.
        const std::string programFileName =
            QFile::encodeName(QFileInfo(QApplication::applicationFilePath()).fileName())
                .toStdString();
        return RunWindowSession(argc > 1 ? argv[1] : "", programFileName);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zelkat: %s\n", error.what());
        return ExitStatus::kNoPage;
    }
}
