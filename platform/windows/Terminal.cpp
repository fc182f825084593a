#include "platform/Terminal.h"

#include <io.h>
#include <windows.h>

// A console shows the progress bar only when it takes the escape sequences
// that draw it (Windows 10 and later, once asked to); a redirected stream,
// or a console too old for them, gets no bar.
bool IsTerminal(std::FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return false;
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
    return SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}
