/*
 * Weighs each colour's linearised channels into one luminance, then compares two colours by their
 * luminances.
 */
#include "window/ColourContrast.h"

#include <algorithm>
#include <cmath>

namespace {

// The relative luminance of `colour`, 0 (black) to 1 (white).
double Luminance(const Colour& colour) {
    const auto linear = [](int part) {
        const double value = part / 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
}

}  // namespace

double ContrastRatio(const Colour& a, const Colour& b) {
    const double first = Luminance(a), second = Luminance(b);
    // The lighter goes on top, so argument order does not matter; black and white give 1.05 / 0.05
    // = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}
