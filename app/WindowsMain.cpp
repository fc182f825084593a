// zelkat.exe: builds an HTML contents page for a folder. The arguments come
// as UTF-16 and are handed on as UTF-8, as on every other system.
#include <string>
#include <vector>

#include "batch/BatchMode.h"
#include "platform/windows/ConsoleText.h"
#include "window/WindowProgram.h"

int wmain(int argc, wchar_t** argv) {
    const Utf8Console console;
    std::vector<std::string> arguments = Utf8Arguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const int count = static_cast<int>(arguments.size());
    if (IsBatchCommandLine(count, pointers.data())) return RunBatchMode(count, pointers.data());
    return RunWindowProgram(count, pointers.data());
}
