#pragma once

#include <string>
#include <string_view>

/// Translates ISO-2022-JP text into EUC-JP.
///
/// ESC ( B and ESC ( J select ASCII; ESC $ @ and ESC $ B (also in their long
/// forms ESC $ ( @, ESC $ ( B) select JIS X 0208, whose byte pairs get their
/// high bits set; ESC ( I, and SO up to SI, select half-width kana, written
/// with the 0x8E prefix; ESC $ ( D selects JIS X 0212, written with the 0x8F
/// prefix (see ReadIso2022JpEscape). Every line starts in ASCII: a line feed
/// ends any other set.
///
/// A byte that is not valid where it stands (a lone byte of a pair, a byte
/// >= 0x80, an ESC that starts no sequence known here) becomes
/// kInvalidEucJpByte, which is part of no EUC-JP character. An unknown escape
/// sequence so gives one such byte, for its ESC, and the bytes after the ESC
/// are read in the set in force, as browsers read them: in ASCII, text after
/// an ESC ( Z stays text. So the bytes of a kanji never come out as ASCII,
/// and markup such as "<" and ">" appears in the result only where the input
/// had it as ASCII text.
/// Replaces the contents of `out`.
void Iso2022JpToEucJp(std::string_view in, std::string& out);

/// The same, returning the translation.
std::string Iso2022JpToEucJp(std::string_view in);

/// Stands for an input byte that was not valid ISO-2022-JP.
inline constexpr char kInvalidEucJpByte = static_cast<char>(0xFF);
