#include "window/WindowPlacement.h"

#include <algorithm>

namespace {

// The start of a span of `length` within [first, first + room), as near to
// `wanted` as it can be; `first` when the span is longer than the room.
int Within(int first, int room, int length, int wanted) {
    return std::max(first, std::min(wanted, first + room - length));
}

}  // namespace

WindowPosition PlaceOnScreen(const WindowForm::Rect& available, int width, int height,
                             WindowPosition wanted) {
    return {Within(available.x, available.width, width, wanted.x),
            Within(available.y, available.height, height, wanted.y)};
}
