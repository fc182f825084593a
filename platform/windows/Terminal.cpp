/*
 * Answers whether a stream is a console, whether it takes escape sequences and how wide it is,
 * asking the console behind the stream afresh on each call.
 */
#include "platform/Terminal.h"

#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

HANDLE ConsoleOf(std::FILE* stream) {
    // The C stream still owns this handle, so callers must not close it.
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace

bool IsTerminal(std::FILE* stream) {
    DWORD mode = 0;
    const HANDLE handle = ConsoleOf(stream);
    // GetConsoleMode fails for a file or a pipe, which is how redirected output is told apart.
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// Windows 10 and later take the escape sequences once asked to; an older
// console keeps to plain text.
bool TerminalTakesEscapes(std::FILE* stream) {
    const char* term = std::getenv("TERM");
    if (term && std::strcmp(term, "dumb") == 0) return false;
    const HANDLE handle = ConsoleOf(stream);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return false;
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
    return SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

int TerminalColumns(std::FILE* stream) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(ConsoleOf(stream), &info)) return 0;
    // Both edges are inclusive: Left 0 and Right 79 give 80 columns.
    return info.srWindow.Right - info.srWindow.Left + 1;
}
