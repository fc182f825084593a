/*
 * Reads or removes a caption's last bracketed mnemonic; a bare "&X" counts as none.
 */
#include "window/FormTable.h"

#include <string>

namespace FormTable {

char Mnemonic(const char* text) {
    const std::string caption = text;
    const std::string::size_type at = caption.rfind("(&");
    if (at == std::string::npos || at + 3 >= caption.size() || caption[at + 3] != ')') return 0;
    return caption[at + 2];
}

std::string WithoutMnemonic(const char* text) {
    std::string caption = text;
    // A non-zero mnemonic proves that rfind succeeds; erase would throw on npos.
    if (Mnemonic(text)) caption.erase(caption.rfind("(&"), 4);
    return caption;
}

}  // namespace FormTable
