#pragma once

#include <QFont>

/// A font that shows Japanese text: "ＭＳ Ｐゴシック" when installed, else
/// the first installed of a few common Japanese fonts, else any installed
/// font that covers Japanese, else the application font. Sizes in pixels.
QFont JapaneseFont(int pixelSize);
