#pragma once

#include <optional>

#include "platform/core/Geometry.h"
#include "snow/Ledge.h"
#include "snow/SnowStack.h"

namespace quill {

class SnowScene;

// Where the drawing shows things that stand on ledges: a window being dragged has moved since the
// last window sample by its live drag offset, and its snow, stacks and decorations move with it.
// The model itself is not moved; these read the scene's offsets only.
namespace ScenePresentation {

// The point moved by the live drag offset of its ledge, or unchanged.
Point presentedPoint(const SnowScene& scene, Point point, LedgeID ledge);
// The ledge with its frame and visible spans moved by its live drag offset; occluders, cap areas
// and flags stay where they are.
Ledge presentedLedge(const SnowScene& scene, const Ledge& ledge);
// The ground point of a stack on its bed, sunk a quarter of the local depth into the powder;
// nothing when its ledge has no bed.
std::optional<Point> stackBase(const SnowScene& scene, const SnowStack& stack);

}  // namespace ScenePresentation

}  // namespace quill
