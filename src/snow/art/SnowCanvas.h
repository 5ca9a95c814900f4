#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/gfx/PixelRaster.h"
#include "snow/art/SceneFootprint.h"

class QPainter;

namespace quill {

class GraphicsContext;
class SnowScene;

// Draws one snow scene for one world rectangle into the painter of the view that hosts it: the
// full snow layer of a screen, the decorations-only layer of a screen, a Settings preview or the
// decoration studio's preview. The host view calls draw() from its paint event with its own size;
// it redraws the whole view, or only the rectangles that changed since the last frame. The scene and the world
// rectangle stay as created; the owner sets the role flags once, right after creating the canvas. The scene must
// outlive the canvas (its owner keeps both).
class SnowCanvas {
public:
    SnowCanvas(const SnowScene& scene, const Rect& worldFrame);

    const SnowScene& scene() const { return *scene_; }
    const Rect& worldFrame() const { return worldFrame_; }
    // The size a host view starts with: the world rectangle's.
    Size initialSize() const { return worldFrame_.size; }

    // Only the desktop decorations and the visiting characters.
    bool decorationsOnly = false;
    // The demonstration desktop scaled into the view; takes precedence over decorationsOnly.
    bool preview = false;
    // With preview: through the decoration studio's rendering.
    bool studioPreview = false;

    // Draws into the view's bounds (0, 0, size); nothing without an active painter or with empty
    // bounds.
    void draw(QPainter* painter, const Size& size) const;
    // The part of a view to repaint since the picture of the previous frame, in whole-pixel
    // rectangles of the view: tiles of a grid, and rectangles each holding whole the things that
    // must be repainted whole, painted after the tiles.
    struct Changes {
        std::vector<Rect> tiles;
        std::vector<Rect> whole;
        // The mask the tiles were taken from, when they still are exactly its marked tiles.
        std::shared_ptr<const TileMask> mask;
        // Rectangles holding every pixel whose value may differ from the previous frame's: the
        // places of what moved or changed, old and new, far less than the repainted tiles. Empty
        // when not known; the repainted part then stands for it.
        std::vector<Rect> changed;
        bool isEmpty() const { return tiles.empty() && whole.empty(); }
        // What a view of `size` must show anew once these changes are drawn: rectangles holding
        // every changed pixel, joined where a display server copies the joined one for less than
        // the separate ones (see putRequestCost), top to bottom.
        std::vector<Rect> shown(const Size& size) const;
        std::vector<Rect> all() const;
    };

    // Draws only the changed part: clears it and paints the picture into it, so a view that
    // keeps its pixels between frames ends up as a full redraw would leave it.
    void draw(QPainter* painter, const Size& size, const Changes& changes) const;

    // What changed in a view of `size` since the previous call: everything on the first call,
    // after invalidate() or a change of size, and for a preview; nothing when nothing that shows
    // has moved.
    Changes takeChanges(const Size& size);
    // What one more rectangle costs the display server, in copied pixels: its request, the
    // damage it reports and the compositor's pass over it.
    static constexpr long putRequestCost = 1024;
    // Rows on which shown rectangles start and end (see putRects).
    static constexpr int putRowGrid = 8;
    // Share of the snow layer above which a frame is repainted in one pass instead of piece by piece.
    static constexpr double fullRepaintShare = 0.25;
    // The next takeChanges covers the whole view.
    void invalidate() { known_ = false; }

    // "snow", "decorations" or "preview", "@", and the world rectangle's whole-number origin: the
    // name under which a render-timing recorder files this canvas's frames.
    std::string roleText() const;

private:
    void paint(QPainter* painter, const Size& size, const Changes* changes) const;
    void paintContent(GraphicsContext& context, const Rect& bounds) const;
    // The decorations-only layer, drawing only what may show inside the world rectangle `area`.
    void paintDecorationLayer(GraphicsContext& context, const Rect& area) const;
    // The changed tiles with only their own flakes: through the context, or straight into pixels.
    void paintTiles(GraphicsContext& context, const Rect& bounds, const Changes& changes) const;
    void paintTiles(const PixelSurface& surface, const Size& size, const Changes& changes) const;

    const SnowScene* scene_;
    Rect worldFrame_;
    // What the last takeChanges saw.
    SceneFootprint footprint_;
    Size footprintSize_;
    bool known_ = false;
};

}  // namespace quill
