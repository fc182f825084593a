#pragma once

#include <cstddef>

/// One character of the Basic Multilingual Plane and its upper case, when
/// Unicode's simple upper-case mapping gives one (another BMP character).
struct UpperCasePair {
    char16_t unit;
    char16_t upper;
};

/// Every such pair, sorted by `unit`; made by scripts/make-upper-case-table.py
/// (UpperCaseTable.cpp, generated) from the Unicode version named here.
extern const UpperCasePair kUpperCasePairs[];
extern const std::size_t kUpperCasePairCount;
extern const char kUpperCaseUnicodeVersion[];
