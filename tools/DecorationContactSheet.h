/*
 * Builds a list of tiles, each a decoration item with the arguments its drawing takes, and paints
 * them into one image. The tiles are first packed left to right into rows, since the image's
 * height is known only once the last one has its row. A second pass then paints each tile's
 * background and title and shrinks the item to fit above the title. The layout is in points, and
 * the painter's scale turns it into pixels.
 */
#pragma once

// A contact sheet of the decoration artwork: every kind as placed by default, then the variants
// that change a picture (tree trimmings, twinkling and long light strings, a gift delivered by
// Santa, a shaken globe, sway in the wind, the selection frame),
// each on a night-blue tile under its title.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <string>
#include <vector>

#include "decorations/DecorationItem.h"
#include "decorations/art/DecorationArtwork.h"
#include "platform/gfx/GraphicsContext.h"

namespace quill::sample {

// The variants below fill this by position, so the order of the fields matters: one inserted in
// the middle would shift the values after it.
struct ContactTile {
    std::string title;
    DecorationItem item;
    double time = 0;
    double wind = 0;
    bool animated = false;
    double globeTime = 0;
    bool selected = false;
    int columns = 1;  // tiles a wide item takes
};

inline std::vector<ContactTile> decorationTiles() {
    std::vector<ContactTile> tiles;
    for (const DecorationKind kind : allDecorationKinds) {
        ContactTile tile{std::string(title(kind)), DecorationItem{.kind = kind}};
        if (kind == DecorationKind::lights) tile.columns = 2;
        tiles.push_back(tile);
    }
    // Starts from the kind's defaults and lets the callback alter just what the variant shows.
    const auto with = [](DecorationKind kind, auto change) {
        DecorationItem item{.kind = kind};
        change(item);
        return item;
    };
    tiles.push_back({"Bare tree", with(DecorationKind::tree,
                                       [](DecorationItem& i) { i.treeLights = i.treeBaubles = i.treeStar = false; })});
    tiles.push_back({"Tree with lights only",
                     with(DecorationKind::tree, [](DecorationItem& i) { i.treeBaubles = i.treeStar = false; })});
    tiles.push_back({"Twinkling lights", with(DecorationKind::lights, [](DecorationItem& i) { i.twinkles = true; }),
                     1.1, 0, true, 0, false, 2});
    tiles.push_back({"Delivered gift", with(DecorationKind::gift, [](DecorationItem& i) { i.delivered = true; })});
    tiles.push_back({"Shaken snow globe", DecorationItem{.kind = DecorationKind::snowGlobe}, 0.4, 0, true, 1.9});
    tiles.push_back({"Long string, deep sag",
                     with(DecorationKind::lights,
                          [](DecorationItem& i) {
                              i.span = 420;
                              i.sag = 60;
                          }),
                     0, 0, false, 0, false, 3});
    tiles.push_back({"Tree in a gale", DecorationItem{.kind = DecorationKind::tree}, 0.05, 400, true});
    tiles.push_back({"Selected", DecorationItem{.kind = DecorationKind::lights}, 0, 0, false, 0, true, 2});
    return tiles;
}

// Lays the tiles out in rows of `columns` cells of `cell` points and draws them at `pixelRatio`.
inline QImage decorationContactSheet(int columns = 6, double pixelRatio = 2) {
    constexpr double cell = 150;
    constexpr double caption = 30;
    constexpr double gap = 8;
    const auto tiles = decorationTiles();
    struct Placed {
        const ContactTile* tile;
        double x, y, width;
    };
    std::vector<Placed> placed;
    int column = 0;
    int row = 0;
    for (const ContactTile& tile : tiles) {
        // A tile that would pass the last column moves whole to the next row and leaves the rest
        // of this one empty: with six columns, three cells starting at column 4 would need seven.
        // The sheet needs at least three columns to hold the widest tile.
        if (column + tile.columns > columns) {
            column = 0;
            ++row;
        }
        // A wide tile also covers the gaps between its cells, so two cells give 2 * 150 + 8 = 308.
        // The stored pointer stays good because the tile list is constant and outlives this one.
        placed.push_back({&tile, gap + column * (cell + gap), gap + row * (cell + gap),
                          tile.columns * cell + (tile.columns - 1) * gap});
        column += tile.columns;
    }
    const double width = gap + columns * (cell + gap);
    const double height = gap + (row + 1) * (cell + gap);
    QImage image(static_cast<int>(width * pixelRatio), static_cast<int>(height * pixelRatio),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(14, 22, 38));
    QPainter painter(&image);
    painter.scale(pixelRatio, pixelRatio);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    painter.setFont(font);
    for (const Placed& p : placed) {
        const ContactTile& tile = *p.tile;
        const QRectF frame(p.x, p.y, p.width, cell);
        QLinearGradient sky(frame.topLeft(), frame.bottomLeft());
        sky.setColorAt(0, QColor(30, 48, 82));
        sky.setColorAt(1, QColor(22, 34, 60));
        // The pen left from the previous tile's title would otherwise outline the background.
        painter.setPen(Qt::NoPen);
        painter.setBrush(sky);
        painter.drawRoundedRect(frame, 8, 8);
        painter.setPen(QColor(206, 220, 240));
        painter.drawText(QRectF(p.x, p.y + cell - caption, p.width, caption - 6), Qt::AlignHCenter | Qt::AlignVCenter,
                         QString::fromStdString(tile.title));

        // The item fitted into the picture area above the caption, never enlarged; the
        // selection frame needs 8 pt more on every side.
        DecorationItem item = tile.item;
        // A plain one-cell tile leaves 130 by 104 for the picture; the wider margin of the
        // selected one lowers the height to 88.
        const double margin = tile.selected ? 18 : 10;
        const Rect box = DecorationArtwork::bounds(item, {0, 0});
        const double areaWidth = p.width - 2 * margin;
        const double areaHeight = cell - caption - 2 * margin + 4;
        item.presentationScale = std::min({1.0, areaWidth / box.width(), areaHeight / box.height()});
        // Measured again because the scale changes the bounds. With the anchor at the origin, the
        // middle of the bounds is the picture's offset from its anchor, so subtracting it centres
        // the picture: one centred 40 above its anchor gets the anchor 40 below the middle of the
        // area.
        const Rect fitted = DecorationArtwork::bounds(item, {0, 0});
        const Point anchor{p.x + p.width / 2 - fitted.midX(), p.y + margin + areaHeight / 2 - fitted.midY()};
        GraphicsContext context(painter);
        DecorationArtwork::draw(item, anchor, tile.time, tile.wind, tile.animated, tile.globeTime, tile.selected,
                                context);
    }
    return image;
}

}  // namespace quill::sample
