#pragma once

#include <string>
#include <string_view>

class ShiftJisConverter;

/// How names, titles and the separator are written into the page.

/// One folder or file name as a piece of an href: ASCII letters, digits and
/// -._~!$'()*+,;=@ stay, "&" becomes "&amp;", every other byte "%XX".
std::string HrefPiece(std::string_view name);

/// A name as link text: Shift_JIS (references where it cannot say it), with
/// the name's own & < > " written as entities.
std::string NameLinkText(std::string_view name, ShiftJisConverter& converter);

/// A converted title as link text: "<" and ">" become "&lt;" and "&gt;".
std::string TitleLinkText(std::string_view convertedTitle);

/// The separator of the horizontal layout: empty means one space; otherwise
/// converted to Shift_JIS and not escaped.
std::string SeparatorText(std::string_view typed, ShiftJisConverter& converter);
