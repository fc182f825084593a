/*
 * Chooses a link colour by its measured contrast with the window's background.
 */
#include "qt/LinkColour.h"

#include "window/ColourContrast.h"

namespace {

Colour PartsOf(const QColor& colour) { return {colour.red(), colour.green(), colour.blue()}; }

}  // namespace

QColor ReadableLinkColour(const QPalette& palette) {
    const QColor link = palette.color(QPalette::Link);
    // A ratio exactly at the limit still keeps the link colour.
    if (ContrastRatio(PartsOf(link), PartsOf(palette.color(QPalette::Window))) >= kReadableContrast)
        return link;
    return palette.color(QPalette::WindowText);
}
