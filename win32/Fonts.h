#pragma once

#include <windows.h>

#include <initializer_list>

/// A font of the first installed family of `preferred`, else of a Japanese
/// UI font of the system, else the system's message font; `pixelHeight`
/// pixels high. The caller deletes it.
HFONT MakeJapaneseFont(std::initializer_list<const wchar_t*> preferred, int pixelHeight,
                       bool bold = false, bool underline = false);

/// The width and height `text` takes in `font`.
SIZE TextExtent(HFONT font, const wchar_t* text);
