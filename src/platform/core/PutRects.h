#pragma once

#include <span>
#include <vector>

#include "platform/core/DevicePixels.h"

namespace quill {

// The rectangles in which to send a picture's changed pixels to a display server that copies
// each rectangle in a request of its own: every changed pixel lies in one of them. Nearby
// rectangles are joined while the pixels a join adds cost less than the request it saves
// (`requestCost`, in pixels). Clipped to the picture (0, 0, width, height); top to bottom.
std::vector<PixelRect> putRects(std::span<const PixelRect> changed, int width, int height, long requestCost);

}  // namespace quill
