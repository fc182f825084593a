#pragma once

#include <cstdio>

/// Is `stream` a terminal (so a progress bar drawn on it can be seen)?
bool IsTerminal(std::FILE* stream);

/// Does the terminal of `stream` take the escape sequences that erase a line?
/// False for one declared dumb (TERM=dumb) and, on Windows, for a console
/// that cannot be switched to them: such a terminal is given only printable
/// text, carriage returns and line feeds.
bool TerminalTakesEscapes(std::FILE* stream);

/// The width of the terminal `stream` shows on, in columns, as it is now
/// (it changes when the window is resized); 0 when it is not known.
int TerminalColumns(std::FILE* stream);
