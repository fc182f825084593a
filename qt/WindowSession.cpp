#include "qt/WindowSession.h"

#include <QApplication>
#include <memory>

#include "qt/MainWindow.h"
#include "qt/SettingsFile.h"
#include "qt/ShowMessage.h"
#include "qt/StopSignalNotifier.h"
#include "run/ExitStatus.h"
#include "window/WindowSession.h"

namespace {

class QtToolkit : public WindowToolkit {
  public:
    QtToolkit() {
        // Ctrl-C, a logout or a kill stop a run as the stop command does, so
        // the folder is left as it was, and then end the program. Caught from
        // the start, so none of them can end the program halfway.
        QObject::connect(&stopSignals, &StopSignalNotifier::Arrived, [this] {
            if (window) window->close();
            QCoreApplication::exit(ExitStatus::AfterSignal(stopSignals.Received()));
        });
    }

    void ShowMessage(const std::string& text) override {
        ::ShowMessage(nullptr, QString::fromStdString(text));
    }
    SettingsStore& ChoicesStore() override { return keptSettings; }
    WindowController* MakeMainWindow() override {
        window = std::make_unique<MainWindow>();
        QObject::connect(window.get(), &MainWindow::ProgramEndRequested,
                         [](int exitStatus) { QCoreApplication::exit(exitStatus); });
        return &window->Controller();
    }
    int RunEventLoop() override {
        window->show();
        return QApplication::exec();
    }
    void CloseMainWindow() override { window->close(); }
    void DestroyMainWindow() override { window.reset(); }
    int StopSignal() const override { return stopSignals.Received(); }

  private:
    StopSignalNotifier stopSignals;
    SettingsFile keptSettings;  // the settings window's choices, kept between runs
    std::unique_ptr<MainWindow> window;
};

}  // namespace

int RunWindowSession(const std::string& firstArgument, const std::string& programFileName) {
    QtToolkit toolkit;
    return RunWindowSession(toolkit, firstArgument, programFileName);
}
