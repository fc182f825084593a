#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

/// A font of the first installed family of `preferred`, else of a Japanese
/// UI font of the system, else the system's message font; `pixelHeight`
/// pixels high. The caller deletes it.
HFONT MakeJapaneseFont(std::initializer_list<const wchar_t*> preferred, int pixelHeight,
                       bool bold = false, bool underline = false);

/// The width and height `text` takes in `font`.
SIZE TextExtent(HFONT font, const wchar_t* text);

/// `text` as it fits `width` pixels in `font`: whole when it fits, else
/// without its middle, which "…" stands for.
std::wstring ElideMiddle(HFONT font, const std::wstring& text, int width);
