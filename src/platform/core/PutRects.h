#pragma once

#include <span>
#include <vector>

#include "platform/core/DevicePixels.h"

namespace quill {

// The rectangles in which to send a picture's changed pixels to a display server that copies
// each rectangle in a request of its own: every changed pixel lies in one of them. Top and bottom
// edges are moved out to multiples of `rowGrid`: the server and a compositor keep what was put as
// a region in bands of rows, and rectangles with edges at every row would cut it into thousands
// of boxes that each later pass walks. Nearby rectangles are then joined while the pixels a join
// adds cost less than the request it saves (`requestCost`, in pixels). Clipped to the picture
// (0, 0, width, height); top to bottom.
std::vector<PixelRect> putRects(std::span<const PixelRect> changed, int width, int height, int rowGrid,
                                long requestCost);

}  // namespace quill
