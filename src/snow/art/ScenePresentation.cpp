/*
 * Looks up a ledge's drag offset and adds it to copies of points and ledges, while stack bases are
 * worked out from the stored, undragged bed.
 */
#include "snow/art/ScenePresentation.h"

#include "snow/SnowScene.h"

namespace quill::ScenePresentation {

namespace {

// Null means "draw unmoved"; otherwise the pointer leads into the scene's offsets, so use it
// before they change.
const Point* offsetOf(const SnowScene& scene, LedgeID ledge) {
    const auto& offsets = scene.windowDragOffsets();
    const auto it = offsets.find(ledge);
    // A broken measurement must not throw the drawing off screen.
    if (it == offsets.end() || !it->second.isFinite()) return nullptr;
    return &it->second;
}

}  // namespace

Point presentedPoint(const SnowScene& scene, Point point, LedgeID ledge) {
    const Point* offset = offsetOf(scene, ledge);
    if (!offset) return point;
    return {point.x + offset->x, point.y + offset->y};
}

Ledge presentedLedge(const SnowScene& scene, const Ledge& ledge) {
    const Point* offset = offsetOf(scene, ledge.id);
    if (!offset) return ledge;
    Ledge moved = ledge;
    moved.frame = ledge.frame.offsetBy(offset->x, offset->y);
    // Spans hold absolute x positions, so they must shift with the frame; dy doesn't affect them.
    for (ClosedInterval& span : moved.visible) {
        span.lower += offset->x;
        span.upper += offset->x;
    }
    return moved;
}

std::optional<Point> stackBase(const SnowScene& scene, const SnowStack& stack) {
    const auto it = scene.powder().find(stack.ledge);
    if (it == scene.powder().end()) return std::nullopt;
    const Powder& bed = it->second;
    const double x = bed.ledge.frame.minX() + stack.x;
    // Up is smaller y: with the edge at 100 and depth 8, the base is 94, 2 below the surface at
    // 92. No drag offset is included; standingStack adds it through presentedPoint.
    return Point{x, bed.ledge.frame.minY() - 0.75 * bed.sample(x)};
}

}  // namespace quill::ScenePresentation
