// The contrast of two colours, as WCAG 2 defines it.
#include "window/ColourContrast.h"

#include <gtest/gtest.h>

namespace {

TEST(ColourContrast, RatiosAsWcagGivesThem) {
    const struct {
        Colour a, b;
        double ratio;
    } cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},
        {{255, 255, 255}, {0, 0, 0}, 21.0},        // either order
        {{119, 119, 119}, {255, 255, 255}, 4.48},  // the grey just short of 4.5
        {{0, 0, 0}, {0, 255, 255}, 16.75},         // black on cyan
        {{238, 238, 236}, {0, 255, 255}, 1.08},    // a dark style's light text on cyan
        {{0, 0, 255}, {53, 53, 53}, 1.43},         // pure blue on dark grey
        {{224, 224, 224}, {245, 245, 245}, 1.21},  // a pale link on a pale face
        {{90, 90, 90}, {90, 90, 90}, 1.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
}

}  // namespace
