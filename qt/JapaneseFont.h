#pragma once

#include <QFont>
#include <QString>
#include <initializer_list>

/// The first installed family of `preferred`, else the first installed of a
/// few common Japanese fonts, else any installed family that covers
/// Japanese; empty (the application font) when there is none.
QString JapaneseFamily(std::initializer_list<const char*> preferred);

/// A font of `family` (the application font's when empty), `pixelSize`
/// pixels high.
QFont MakeFont(const QString& family, int pixelSize, bool bold = false);

/// The font of the main window's texts: "ＭＳ Ｐゴシック" when installed, else
/// as JapaneseFamily chooses. Sizes in pixels.
QFont JapaneseFont(int pixelSize);
