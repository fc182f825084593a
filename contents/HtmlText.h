#pragma once

#include <string>
#include <string_view>

#include "text/PageCharset.h"

class ShiftJisConverter;

/// How names, titles and the separator are written into the page.

/// One folder or file name as a piece of an href: ASCII letters, digits and
/// -._~!$'()*+,;=@ stay, "&" becomes "&amp;", every other byte "%XX".
std::string HrefPiece(std::string_view name);

/// A name as link text in `charset`: Shift_JIS (references where it cannot
/// say it) or UTF-8, with the name's own & < > " written as entities.
std::string NameLinkText(std::string_view name, ShiftJisConverter& converter,
                         PageCharset charset = PageCharset::ShiftJis);

/// A converted title as link text: "<" and ">" become "&lt;" and "&gt;"
/// (in Shift_JIS and UTF-8 alike no other character holds their bytes).
std::string TitleLinkText(std::string_view convertedTitle);

/// The separator of the horizontal layout: empty means one space; otherwise
/// converted to `charset` and not escaped.
std::string SeparatorText(std::string_view typed, ShiftJisConverter& converter,
                          PageCharset charset = PageCharset::ShiftJis);
