#include "qt/WindowSession.h"

#include <QApplication>
#include <memory>

#include "qt/HandOverChannel.h"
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
    void DestroyMainWindow() override {
        handOvers.reset();  // later starts find no one to take their folder
        window.reset();
    }
    bool HandOver(const std::string& programFileName, const std::string& message) override {
        return HandOverChannel::Send(programFileName, message);
    }
    void TakeHandOvers(const std::string& programFileName,
                       std::function<bool(const std::string& message)> arrived) override {
        handOvers = std::make_unique<HandOverChannel::Listener>(std::move(arrived));
        if (!handOvers->Listen(programFileName)) handOvers.reset();
    }
    void RaiseMainWindow() override {
        if (window->isMinimized()) window->showNormal();
        window->raise();
        window->activateWindow();
    }
    int StopSignal() const override { return stopSignals.Received(); }

  private:
    StopSignalNotifier stopSignals;
    SettingsFile keptSettings;  // the settings window's choices, kept between runs
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<HandOverChannel::Listener> handOvers;
};

}  // namespace

int RunWindowSession(const std::string& firstArgument, const std::string& programFileName) {
    QtToolkit toolkit;
    return RunWindowSession(toolkit, firstArgument, programFileName);
}
