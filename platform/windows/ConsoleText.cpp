/*
 * Converts wide arguments to UTF-8 and switches the console's output code page for an object's
 * lifetime.
 */
#include "platform/windows/ConsoleText.h"

#include <windows.h>

#include "platform/windows/WideText.h"

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(Utf8FromWide(argv[i]));
    return arguments;
}

Utf8Console::Utf8Console() {
    const UINT current = GetConsoleOutputCP();
    // Remembered only after a successful switch, so 0 tells the destructor to restore nothing.
    if (current != 0 && current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        earlierCodePage = current;
}

Utf8Console::~Utf8Console() {
    if (earlierCodePage != 0) SetConsoleOutputCP(earlierCodePage);
}
