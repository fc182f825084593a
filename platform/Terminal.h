#pragma once

#include <cstdio>

/// Is `stream` a terminal (so a progress bar drawn on it can be seen)?
bool IsTerminal(std::FILE* stream);
