#pragma once

#include <QImage>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "decorations/DecorationItem.h"
#include "platform/core/Geometry.h"
#include "platform/gfx/PixelRaster.h"

namespace quill {

class GraphicsContext;

// Still pictures of decorations, drawn once per size and kept as images: a picture of a dozen
// shaded shapes costs the painter far more than copying its pixels, and most decorations look the
// same from frame to frame but for their sway. Only the vector pictures with no motion of their
// own are kept (not a flickering candle, steaming cocoa, a rocking boat or a shaken globe), and
// the bulbs of the light strings at each step of their twinkle.
class DecorationPictureCache {
public:
    // Pictures are kept until they take this many bytes; the least recently drawn go first.
    static constexpr std::size_t byteBudget = 16u << 20;
    // The anchor's place within a pixel is kept to a quarter pixel.
    static constexpr int phases = 4;

    // Draws the still picture of the item's kind (tree trimmings included) with its anchor at the
    // origin of the context's current user space, turned by `sway` radians about it, at `scale`.
    // False, drawing nothing, when the context's transform is not a plain move and even scale.
    // A turned picture is blended straight into the pixels where the context hands them out.
    bool draw(const DecorationItem& item, double scale, double sway, GraphicsContext& context);

    // A bulb's glow is kept to this many steps of its full strength, each step a picture of its
    // own: a twinkle is then a copy of a few kept pictures, within a level of the shapes' colours.
    static constexpr int glowSteps = 128;

    // Draws a light-string bulb of the palette colour glowing at `glow` with the top of its socket
    // at the origin of the context's current user space. False, drawing nothing, as draw() refuses
    // and for a colour not in the palette.
    bool drawBulb(int color, double glow, GraphicsContext& context);
    // Draws the wire of a light string with its midpoint at the origin of the context's current
    // user space. False, drawing nothing, as draw() refuses and for a wire too large to keep.
    bool drawWire(double span, double sag, GraphicsContext& context);

    std::size_t bytes() const { return bytes_; }

private:
    struct Key {
        DecorationKind kind;
        double deviceScale;
        bool treeLights, treeBaubles, treeStar;
        int phaseX, phaseY;
        // A light-string bulb of a palette colour at a glow step; -1 for a decoration's picture.
        int bulbColor = -1, glowStep = -1;
        // A light string's wire of this span and sag.
        bool wire = false;
        double span = 0, sag = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Entry {
        QImage image;
        Point anchor;  // the anchor's pixel position in the image
        std::uint64_t lastUse = 0;
    };
    // Where a picture drawn at the context's origin lands in device pixels.
    struct Placement {
        double deviceScale;
        double pixelRatio;
        Point at;    // the origin in device pixels, to a quarter pixel
        Point base;  // where the painter's own space starts in device pixels (a child widget's offset)
        int phaseX, phaseY;
        AffineTransform user;
    };
    static std::optional<Placement> place(double scale, GraphicsContext& context);
    static void copy(const Entry& entry, const Placement& placement, GraphicsContext& context);
    const Entry& picture(const Key& key);

    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::size_t bytes_ = 0;
    std::uint64_t clock_ = 0;
};

}  // namespace quill
