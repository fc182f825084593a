#pragma once

#include <string>
#include <vector>

/// The program's arguments (its name first) as UTF-8 (WTF-8), from the
/// UTF-16 ones that `wmain` receives, so that no name is lost to the ANSI
/// code page.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);

/// While it lives, the console (when there is one) shows the program's
/// UTF-8 output as UTF-8; the console's earlier code page comes back when
/// it goes. Output to a file or a pipe is UTF-8 in any case.
class Utf8Console {
  public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

  private:
    unsigned int earlierCodePage = 0;
};
