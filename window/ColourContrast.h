#pragma once

/// A colour as its red, green and blue parts, 0 to 255 each (sRGB).
struct Colour {
    int red, green, blue;
};

/// How far apart two colours are to the eye: WCAG 2's contrast ratio, from
/// 1 (the same) to 21 (black and white). Text reads well from 4.5 on.
double ContrastRatio(const Colour& a, const Colour& b);

/// The lowest ratio at which normal text reads well.
inline constexpr double kReadableContrast = 4.5;
