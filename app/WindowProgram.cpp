/*
 * Sets up the Qt application, runs one session on the first argument, and turns a standard
 * exception into a message and status 1.
 */
#include "app/WindowProgram.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <exception>

#include "app/WindowSession.h"

int RunWindowProgram(int argc, char** argv) {
    // Comes first: it may take Qt's own options out of argc and argv before argv[1] is read.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelkat"));
    try {
        // Copies started from the same program file name exclude each other.
        const std::string programFileName =
            QFile::encodeName(QFileInfo(QApplication::applicationFilePath()).fileName())
                .toStdString();
        return RunWindowSession(argc > 1 ? argv[1] : "", programFileName);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zelkat: %s\n", error.what());
        return 1;
    }
}
