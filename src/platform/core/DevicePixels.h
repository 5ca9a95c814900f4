#pragma once

#include "platform/core/Geometry.h"

namespace quill {

// A rectangle of whole device pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The smallest rectangle of whole pixels that covers `r / divisor` (`divisor` is the device pixels per
// toolkit unit when a rectangle of device pixels goes to the toolkit, 1 when it stays in device
// pixels): minimum edges round down, maximum edges up, so a part of a pixel counts as the whole.
// Edges stay within ±1,000,000; a NaN edge, a divisor that is not positive and finite, or a
// rectangle that covers nothing give an empty result.
PixelRect pixelsCovering(const Rect& r, double divisor = 1);

}  // namespace quill
