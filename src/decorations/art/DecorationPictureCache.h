#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "decorations/DecorationItem.h"
#include "platform/core/Geometry.h"

namespace quill {

class GraphicsContext;

// Still pictures of decorations, drawn once per size and kept as images: a picture of a dozen
// shaded shapes costs the painter far more than copying its pixels, and most decorations look the
// same from frame to frame but for their sway. Only the vector pictures with no motion of their
// own are kept (not the light string, a flickering candle, steaming cocoa, a rocking boat or a
// shaken globe).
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

    std::size_t bytes() const { return bytes_; }

private:
    struct Key {
        DecorationKind kind;
        double deviceScale;
        bool treeLights, treeBaubles, treeStar;
        int phaseX, phaseY;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key;
        QImage image;
        Point anchor;  // the anchor's pixel position in the image
        std::uint64_t lastUse = 0;
    };
    const Entry& picture(const Key& key);

    std::vector<Entry> entries_;
    std::size_t bytes_ = 0;
    std::uint64_t clock_ = 0;
};

}  // namespace quill
