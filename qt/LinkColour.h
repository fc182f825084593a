#pragma once

#include <QColor>
#include <QPalette>

/// The colour a link is drawn in with `palette`: the style's own link
/// colour where it reads on the window's background, otherwise the text's
/// colour (the underline still marks the link).
QColor ReadableLinkColour(const QPalette& palette);
