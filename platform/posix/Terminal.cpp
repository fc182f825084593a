/*
 * Tells what the terminal behind a stream can do.
 */
#include "platform/Terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

bool TerminalTakesEscapes(std::FILE*) {
    const char* term = std::getenv("TERM");
    // An unset TERM counts as taking escapes; only "dumb" refuses them.
    return !(term && std::strcmp(term, "dumb") == 0);
}

int TerminalColumns(std::FILE* stream) {
    winsize size{};
    // Fails for a file or pipe, giving 0 columns.
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}
