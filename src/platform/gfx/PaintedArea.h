#pragma once

#include <functional>
#include <vector>

#include "platform/core/Geometry.h"

namespace quill {

class GraphicsContext;

// Where a drawing leaves paint within `frame`: `draw` paints in the frame's own coordinates onto a
// grid of `cell`-sized squares, and every square it covers with at least `alphaFloor` (0...1)
// counts. The answer is the covered squares as rectangles in the frame's coordinates, runs of a
// row joined and equal runs of successive rows merged, each clipped to the frame. An empty or
// non-finite frame, or a cell that is not positive, gives nothing; frames of more than `maxCells`
// squares a side are measured on coarser squares.
std::vector<Rect> paintedArea(const Rect& frame, double cell, double alphaFloor,
                              const std::function<void(GraphicsContext&)>& draw);

inline constexpr int paintedAreaMaxCells = 1024;

}  // namespace quill
