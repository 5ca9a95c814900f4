/*
 * Finds where a drawing leaves paint by rendering it into a small image, one pixel per square, and
 * testing each pixel's alpha. A sweep down the rows then joins covered pixels into runs and
 * carries equal runs from row to row, so a rectangle is emitted only once its run stops.
 */
#include "platform/gfx/PaintedArea.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "platform/gfx/GraphicsContext.h"

namespace quill {

std::vector<Rect> paintedArea(const Rect& frame, double cell, double alphaFloor,
                              const std::function<void(GraphicsContext&)>& draw) {
    if (frame.isEmpty() || !frame.isFinite() || !(cell > 0) || !std::isfinite(cell) || !draw) return {};
    // Bounds the image's size: a frame 4096 wide with cell 1 is measured at cell 4, in 1024
    // columns.
    cell = std::max({cell, frame.width() / paintedAreaMaxCells, frame.height() / paintedAreaMaxCells});
    const int columns = static_cast<int>(std::ceil(frame.width() / cell));
    const int rows = static_cast<int>(std::ceil(frame.height() / cell));
    // One pixel per square: the painter's coverage of a pixel is how much of the square is painted.
    QImage image(columns, rows, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        GraphicsContext context(image);
        GraphicsContext::StateGuard guard(context);
        context.scale(1 / cell, 1 / cell);
        context.translate(-frame.minX(), -frame.minY());
        draw(context);
    }
    // At least 1, or a floor of 0 would count untouched pixels; 0.5 gives 128.
    const int minAlpha = std::max(1, static_cast<int>(std::ceil(std::clamp(alphaFloor, 0.0, 1.0) * 255)));
    const auto covered = [&](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]) >= minAlpha;
    };
    std::vector<Rect> out;
    // Runs of the previous row still growing downward: first column, past-last column → first row.
    std::map<std::pair<int, int>, int> open;
    const auto close = [&](const std::pair<int, int>& run, int top, int bottom) {
        const Rect r(frame.minX() + run.first * cell, frame.minY() + top * cell, (run.second - run.first) * cell,
                     (bottom - top) * cell);
        // Rounding up the grid can overshoot the frame: width 10 at cell 4 makes 3 columns,
        // reaching 12.
        out.push_back(r.intersection(frame));
    };
    // The extra pass at y == rows finds no runs, so it closes those reaching the last row.
    for (int y = 0; y <= rows; ++y) {
        std::map<std::pair<int, int>, int> next;
        for (int x = 0; y < rows && x < columns;) {
            if (!covered(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < columns && covered(x, y)) ++x;
            const std::pair run{start, x};
            const auto it = open.find(run);
            next.emplace(run, it == open.end() ? y : it->second);
            // What stays in open has ended: a run in rows 3 and 4 but not 5 closes with top 3,
            // bottom 5.
            if (it != open.end()) open.erase(it);
        }
        for (const auto& [run, top] : open) close(run, top, y);
        open = std::move(next);
    }
    return out;
}

}  // namespace quill
