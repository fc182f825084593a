#pragma once

#include <cstdint>
#include <string_view>

#include "platform/ShiftJisConverter.h"
#include "text/Cp932Table.h"
#include "text/Cp932Writer.h"
#include "text/Utf8Encoding.h"

// The steps of ShiftJisConverter that are the system's (posix/ and
// windows/); used by platform/ShiftJisConverter.cpp alone.

/// Reads `text` in `from` (never ISO-2022-JP, which comes translated to
/// EUC-JP) and hands each character to `writer` until it is full. Made for
/// the two writers, Cp932Writer and Utf8Writer.
template <class Writer>
void ReadCharacters(std::string_view text, SourceEncoding from, Writer& writer);

/// The CP932 bytes of the BMP character `c` (one byte below 0x100, else
/// lead << 8 | trail) when those bytes read back as `c`, else
/// kNoCp932Bytes. Keeps no state: every thread may ask.
std::uint16_t SystemCp932BytesOf(char16_t c);
