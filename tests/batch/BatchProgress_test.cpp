// The progress bar on a pseudo-terminal whose width changes during the run.
#include "batch/BatchProgress.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A pseudo-terminal: the program's side as a stream, the screen's side read
// back as bytes.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        screen = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (screen < 0 || grantpt(screen) != 0 || unlockpt(screen) != 0) return;
        const int program = open(ptsname(screen), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (program >= 0) stream = fdopen(program, "w");
        fcntl(screen, F_SETFL, O_NONBLOCK);
    }
    ~PseudoTerminal() {
        if (stream) std::fclose(stream);
        if (screen >= 0) close(screen);
    }
    bool Opened() const { return stream != nullptr; }
    void SetColumns(int columns) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(screen, TIOCSWINSZ, &size);
    }
    // What the program has written since the last call.
    std::string Shown() {
        std::string bytes;
        char buffer[4096];
        for (ssize_t got; (got = read(screen, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, got);
        return bytes;
    }
    std::FILE* stream = nullptr;

  private:
    int screen = -1;
};

// The texts drawn, each from the carriage return that starts it, without
// the escape sequence that ends it.
std::vector<std::string> Drawn(const std::string& bytes) {
    std::vector<std::string> texts;
    for (std::size_t at = bytes.find('\r'); at != std::string::npos;) {
        const std::size_t next = bytes.find('\r', at + 1);
        std::string text = bytes.substr(at + 1, next - at - 1);
        const std::size_t escape = text.find("\033[K");
        if (escape != std::string::npos) text.erase(escape);
        texts.push_back(text);
        at = next;
    }
    return texts;
}

TEST(BatchProgress, TakesTheTerminalsNewWidthAtItsNextStep) {
    for (BatchProgress::Drawing drawing :
         {BatchProgress::Drawing::Escapes, BatchProgress::Drawing::PlainText}) {
        SCOPED_TRACE(drawing == BatchProgress::Drawing::Escapes ? "escapes" : "plain text");
        PseudoTerminal terminal;
        if (!terminal.Opened()) GTEST_SKIP() << "no pseudo-terminal";
        terminal.SetColumns(80);
        BatchProgress progress(terminal.stream, drawing);
        progress.Progressed(10, 100);
        std::vector<std::string> drawn = Drawn(terminal.Shown());
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].size(), 79u) << drawn[0];
        EXPECT_EQ(drawn[0].rfind("Writing the page [", 0), 0u) << drawn[0];

        terminal.SetColumns(30);
        progress.Progressed(20, 100);
        drawn = Drawn(terminal.Shown());
        ASSERT_EQ(drawn.size(), 1u);
        // Too narrow for the label: the bar and its figure, in 29 columns.
        EXPECT_EQ(drawn[0].size(), 29u) << drawn[0];
        EXPECT_EQ(drawn[0].front(), '[') << drawn[0];
        EXPECT_EQ(drawn[0].substr(drawn[0].size() - 4), " 20%") << drawn[0];

        // The end erases what is on the line at the width it has now.
        progress.Ended(Result<RunOutcome>());
        for (const std::string& text : Drawn(terminal.Shown())) {
            EXPECT_LE(text.size(), 29u);
            EXPECT_EQ(text.find_first_not_of(' '), std::string::npos) << text;
        }
    }
}

}  // namespace
