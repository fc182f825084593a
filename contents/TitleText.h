#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/PageCharset.h"
#include "text/TextEncoding.h"

class TextDecoder;

/// A title's or heading's text as TitleScanner keeps it, in `encoding`,
/// made into the text of its link: decoded; each character reference of the
/// page kept as the page wrote it, as one unit (the contents page reads it
/// as the title did); ASCII whitespace collapsed to one space and trimmed,
/// as a browser shows a title; written in `charset` (Shift_JIS with
/// references where it has no bytes) up to `limit` bytes of Shift_JIS or
/// characters of UTF-8, cut only between characters and references. A NUL
/// reads as U+FFFD in a title (`isTitle`) and is left out of a heading.
/// "<" and ">" stay as they are: the page writer escapes them.
std::string TitleLinkSource(std::string_view raw, TextEncoding encoding, bool isTitle,
                            PageCharset charset, std::size_t limit, TextDecoder& decoder,
                            std::u32string& characters);
