#pragma once

#include <functional>

#include "decorations/DecorationItem.h"
#include "platform/core/Geometry.h"
#include "snow/Ledge.h"

namespace quill {

class GraphicsContext;
class SnowScene;

// The Christmas decorations of a snow world in their two layers, and the decoration studio's
// preview. Desktop items stand on a display; window items ride a window's top edge, drawn above
// the windows and cut by the windows in front. Geometry is world space; nothing here translates
// the context, and everything leaves it as found.
namespace SnowArtwork {

// A window item shows only while its anchor lies this far inside a visible stretch of its
// window's top edge.
inline constexpr double windowItemEdgeMargin = 10;
// A window item is clipped to its box grown by this much, room for its selection frame and the
// dots on its corners.
inline constexpr double windowItemClipMargin = 10;

// One decoration as a layer draws it.
struct PlacedDecoration {
    const DecorationItem& item;
    Point anchor;
    // For a window item: the clip (box grown by the margin) and the windows in front of its own.
    const Rect* clip;
    const std::vector<Rect>* occluders;
    double wind;
    bool selected;
    double globeTime;
};

// Calls `visit` for every decoration of the layer that shows, in drawing order: nothing while
// Christmas mode is off; with `desktopOnly` the desktop items, else the window items; never the
// items their own edit panels draw, nor an item without a place; only those that may show in
// `cull`.
void forEachShownDecoration(const SnowScene& scene, bool desktopOnly, const Rect& cull,
                            const std::function<void(const PlacedDecoration&)>& visit);

// Draws one layer of the scene's decorations for the world rectangle `frame`.
void drawDecorations(const SnowScene& scene, GraphicsContext& context, const Rect& frame, bool desktopOnly);
// The same, drawing only what may show inside the world rectangle `area`.
void drawDecorations(const SnowScene& scene, GraphicsContext& context, const Rect& frame, bool desktopOnly,
                     const Rect& area);

// The decoration studio's preview: the sample window with its snow when some decoration rides a
// window, otherwise a snow mound with the falling snow and the first snowman; then the desktop
// decorations.
void renderStudio(const SnowScene& scene, GraphicsContext& context, const Rect& frame);

}  // namespace SnowArtwork

}  // namespace quill
