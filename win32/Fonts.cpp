/*
 * Chooses a font by asking GDI which families are installed, and shortens text by measuring it on
 * the screen's device context. The elision measures again for each candidate length, so its result
 * fits only the font it was given. Each device context taken is released in the same function.
 */
#include "win32/Fonts.h"

#include <cwchar>

namespace {

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Zero ends the enumeration, as one match is enough.
    return 0;
}

bool Installed(const wchar_t* family) {
    LOGFONTW wanted = {};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, family, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

}  // namespace

HFONT MakeJapaneseFont(std::initializer_list<const wchar_t*> preferred, int pixelHeight, bool bold,
                       bool underline) {
    // The system's Japanese UI fonts, then those a Linux desktop under wine has.
    static const wchar_t* const kFallbacks[] = {
        L"Yu Gothic UI", L"Meiryo UI",  L"MS UI Gothic",     L"IPAPGothic",
        L"IPAGothic",    L"VL PGothic", L"Noto Sans CJK JP",
    };
    LOGFONTW font = {};
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font = metrics.lfMessageFont;
    const wchar_t* family = nullptr;
    // The first installed name wins; once `family` is set, later names are not looked up.
    for (const wchar_t* name : preferred)
        if (!family && Installed(name)) family = name;
    for (const wchar_t* name : kFallbacks)
        if (!family && Installed(name)) family = name;
    if (family) {
        wcsncpy(font.lfFaceName, family, LF_FACESIZE - 1);
        // wcsncpy adds no terminator when the name fills the count, and `font` may still hold the
        // message font's name.
        font.lfFaceName[LF_FACESIZE - 1] = L'\0';
        font.lfCharSet = SHIFTJIS_CHARSET;
    }
    // A negative height sets the character height, without the internal leading.
    font.lfHeight = -pixelHeight;
    font.lfWidth = 0;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = underline ? TRUE : FALSE;
    font.lfQuality = DEFAULT_QUALITY;
    return CreateFontIndirectW(&font);
}

SIZE TextExtent(HFONT font, const wchar_t* text) {
    SIZE size = {0, 0};
    HDC screen = GetDC(nullptr);
    HGDIOBJ before = SelectObject(screen, font);
    GetTextExtentPoint32W(screen, text, static_cast<int>(wcslen(text)), &size);
    SelectObject(screen, before);
    ReleaseDC(nullptr, screen);
    return size;
}

std::wstring ElideMiddle(HFONT font, const std::wstring& text, int width) {
    if (TextExtent(font, text.c_str()).cx <= width) return text;
    // The most characters kept, half from each end, whose text still fits.
    auto kept = [&text](std::size_t count) {
        // An odd count gives the tail the extra character: 5 keeps 2 and 3.
        const std::size_t head = count / 2;
        return text.substr(0, head) + L"…" + text.substr(text.size() - (count - head));
    };
    // Binary search: `fitsNot` is known to be too long, while 0 is assumed to fit unmeasured, so a
    // very narrow width yields just "…". If 6 of 10 fit, it tries 5, 7, 6.
    std::size_t fits = 0, fitsNot = text.size();
    while (fitsNot - fits > 1) {
        const std::size_t middle = (fits + fitsNot) / 2;
        if (TextExtent(font, kept(middle).c_str()).cx <= width)
            fits = middle;
        else
            fitsNot = middle;
    }
    return kept(fits);
}
