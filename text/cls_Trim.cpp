/*
 * Scans for the run of 0x20 at either end and returns the rest as a new string; an empty or
 * all-blank source gives an empty string.
 */
#include "text/cls_Trim.h"

namespace {
constexpr char kBlank = 0x20;
}

std::string cls_Trim::TrimRight(const std::string& source) const {
    std::string::size_type n = source.size();
    while (n > 0 && source[n - 1] == kBlank) --n;
    return source.substr(0, n);
}

std::string cls_Trim::TrimLeft(const std::string& source) const {
    std::string::size_type start = 0;
    while (start < source.size() && source[start] == kBlank) ++start;
    return source.substr(start);
}

std::string cls_Trim::Trim(const std::string& source) const {
    return TrimLeft(TrimRight(source));
}
