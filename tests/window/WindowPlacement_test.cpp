// Where the main window goes on screens of every size.
#include "window/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

// Runs PlaceOnScreen over a table of screens: a wanted corner that fits is kept, otherwise each
// axis moves just far enough, and a window too large starts at the area's left top corner.
TEST(WindowPlacement, KeepsItsPlaceWhenItFitsAndIsOtherwiseMovedInside) {
    const struct {
        const char* what;
        // Left, top, width and height, not right and bottom edges: on the left screen -1280 + 1280
        // - 245 gives x = -245.
        WindowForm::Rect available;
        int width, height;
        // Touching an edge still fits: 315 + 245 = 560 and 254 + 200 = 454.
        WindowPosition wanted, placed;
    } cases[] = {
        {"fits", {0, 0, 1920, 1040}, 245, 200, {315, 254}, {315, 254}},
        {"fits exactly", {0, 0, 560, 454}, 245, 200, {315, 254}, {315, 254}},
        {"past the bottom (200 % on 1280x800)", {0, 0, 640, 376}, 245, 200, {315, 254}, {315, 176}},
        {"past the right", {0, 0, 500, 700}, 245, 200, {315, 254}, {255, 254}},
        {"left of a dock", {64, 0, 1216, 800}, 245, 200, {10, 254}, {64, 254}},
        {"above a top panel", {0, 32, 1280, 768}, 245, 200, {315, 0}, {315, 32}},
        {"a second screen on the left", {-1280, 0, 1280, 1024}, 245, 200, {315, 254}, {-245, 254}},
        {"larger than the screen", {0, 24, 200, 150}, 245, 200, {315, 254}, {0, 24}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPosition placed = PlaceOnScreen(c.available, c.width, c.height, c.wanted);
        // Non-fatal checks, so one wrong axis hides neither the other nor the later rows.
        EXPECT_EQ(placed.x, c.placed.x);
        EXPECT_EQ(placed.y, c.placed.y);
    }
}

}  // namespace
