/*
 * Finds the end of the run of 0x20 bytes by index and copies what lies beyond it; a string of
 * nothing but spaces comes out empty.
 */
#include "text/SpaceTrimming.h"

namespace {
constexpr char kBlank = 0x20;
}

std::string TrimTrailingSpaces(const std::string& source) {
    std::string::size_type n = source.size();
    while (n > 0 && source[n - 1] == kBlank) --n;
    return source.substr(0, n);
}

std::string TrimLeadingSpaces(const std::string& source) {
    std::string::size_type start = 0;
    while (start < source.size() && source[start] == kBlank) ++start;
    return source.substr(start);
}

std::string TrimSpaces(const std::string& source) {
    return TrimLeadingSpaces(TrimTrailingSpaces(source));
}
