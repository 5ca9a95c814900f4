#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Geometry.h"

namespace quill {

class SnowScene;

// Where each thing a scene's full snow layer draws lands, and a fingerprint of how it looks: two
// footprints of the same canvas tell which rectangles of the view may differ between two frames.
// Bounds are in view coordinates (the world rectangle's top-left at the origin), grown outward to
// whole pixels with a pixel of margin for antialiasing.
struct SceneFootprint {
    struct Item {
        Rect bounds;
        std::uint64_t look = 0;
        // Repainted only whole (everything but beds and flakes), see SnowCanvas.
        bool whole = false;
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> items;  // sorted by look, then by bounds

    // What SnowArtwork::render draws of the scene for `frame` as a desktop screen's snow layer (the
    // greeting train too), skipping exactly what it skips.
    static SceneFootprint of(const SnowScene& scene, const Rect& frame);
    // The same for a screen's decorations-only layer: the desktop decorations and the visiting
    // characters, every item repainted whole.
    static SceneFootprint ofDecorationLayer(const SnowScene& scene, const Rect& frame);

    // Bounds of every item found in only one of the two footprints.
    static std::vector<Rect> changes(const SceneFootprint& before, const SceneFootprint& after);
};

// Rectangles merged onto a grid of square tiles inside a view of a given size: many small
// rectangles become a few larger ones, each aligned to whole pixels.
class TileMask {
public:
    // Small enough that a falling flake's old and new places cost a few tiles, large enough that
    // the rows of tiles stay few.
    static constexpr int defaultTileSize = 8;

    TileMask(int width, int height, int tileSize = defaultTileSize);
    int tileSize() const { return tileSize_; }
    void add(const Rect& rect);
    void addAll();
    bool isEmpty() const { return marked_ == 0; }
    // Some marked tile holds part of the rectangle.
    bool touches(const Rect& rect) const;
    // Runs of marked tiles, row by row from the top, each row from the left; clipped to the view.
    std::vector<Rect> rects() const;
    // The same runs, each merged with the runs of exactly the same columns in the rows below it:
    // fewer rectangles, still covering exactly the marked tiles without overlapping.
    std::vector<Rect> mergedRects() const;
    // One byte a tile, row by row, non-zero where marked.
    const unsigned char* marks() const { return tiles_.data(); }
    int columns() const { return columns_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    // Tile columns and rows holding part of the rectangle, clipped to the grid; false when none.
    bool span(const Rect& rect, int& c0, int& r0, int& c1, int& r1) const;

    int width_;
    int height_;
    int tileSize_;
    int columns_;
    int rows_;
    std::size_t marked_ = 0;
    std::vector<unsigned char> tiles_;
};

}  // namespace quill
