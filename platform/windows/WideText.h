#pragma once

#include <string>
#include <string_view>

/// Windows names and texts are UTF-16; inside the core they are UTF-8. A
/// name may hold a surrogate without its partner, which UTF-8 cannot carry:
/// it is kept as WTF-8 (the surrogate's own three-byte form), so that every
/// name converts back to exactly the code units it came from.

/// The WTF-8 form of the UTF-16 text `wide`.
std::string Utf8FromWide(std::wstring_view wide);

/// The UTF-16 form of the UTF-8 (or WTF-8) text `utf8`. A byte that starts
/// no valid sequence becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);
