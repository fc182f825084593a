#pragma once

#include "window/WindowForm.h"

/// Where a window goes on a screen: `wanted` (its frame's top left corner)
/// when its whole frame of `width` x `height` lies inside `available` (the
/// screen's room beside task bars and docks); otherwise the nearest place
/// inside it, and when the frame is larger than the room, its top left
/// corner at the room's, so that the title bar and the menu stay reachable.
struct WindowPosition {
    int x, y;
    bool operator==(const WindowPosition& other) const { return x == other.x && y == other.y; }
};

WindowPosition PlaceOnScreen(const WindowForm::Rect& available, int width, int height,
                             WindowPosition wanted);
