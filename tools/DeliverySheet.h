/*
 * Paints one panel per age, filling rows from the left. The snow desktop is prepared once and
 * shared by the panels, while each panel gets its own delivery, started and advanced straight to
 * its age. A panel is painted from back to front: the desktop, the Christmas artwork, then the
 * age.
 */
#pragma once

// A sheet of a Christmas delivery on the demonstration desktop at chosen ages: the sleigh crossing
// with the light string, the bulbs lighting and the present falling and landing.

#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

#include "christmas/ChristmasScene.h"
#include "christmas/art/ChristmasArtwork.h"
#include "platform/gfx/GraphicsContext.h"
#include "snow/SnowScene.h"
#include "snow/art/DemoSceneArtwork.h"
#include "snow/art/SnowCanvas.h"

namespace quill::sample {

inline QImage deliverySheet(const std::vector<double>& ages, int columns = 3) {
    const Rect frame = DemoScene::frame;
    const int count = static_cast<int>(ages.size());
    // Fewer ages than columns narrow the sheet to fit. The inner maximum keeps the upper limit at
    // 1 for an empty list, since a clamp needs its limits in order.
    columns = std::clamp(columns, 1, std::max(count, 1));
    // Rounds up, so 7 ages in 3 columns take (7 + 2) / 3 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    constexpr int gap = 10;
    const int panelWidth = static_cast<int>(frame.width());
    const int panelHeight = static_cast<int>(frame.height());
    QImage image(columns * panelWidth + (columns + 1) * gap, rows * panelHeight + (rows + 1) * gap,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(24, 30, 40));

    const auto scene = DemoScene::scene(9.5);
    SnowOptions options = scene->options();
    options.christmas = true;
    scene->setOptions(options);
    // Three seconds in steps of 1/60, run before the first panel so that this snowfall shows in
    // each of them.
    for (int i = 0; i < 3 * 60; ++i) scene->advance(1.0 / 60);

    QPainter painter(&image);
    for (int k = 0; k < count; ++k) {
        // A new delivery per panel, so the ages may come in any order.
        ChristmasScene christmas;
        christmas.command(ChristmasAction::delivery(), frame, true);
        christmas.advance(ages[static_cast<std::size_t>(k)], options, true, frame);

        painter.save();
        painter.translate(gap + (k % columns) * (panelWidth + gap), gap + (k / columns) * (panelHeight + gap));
        painter.setClipRect(0, 0, panelWidth, panelHeight);
        SnowCanvas canvas(*scene, frame);
        canvas.preview = true;
        canvas.draw(&painter, frame.size);
        {
            GraphicsContext context(painter);
            ChristmasArtwork::render(
                christmas, true, [&](const Rect& d) { return scene->deliveryLanding(d); }, context, frame);
        }
        painter.setPen(QColor(255, 255, 255, 220));
        QFont font = painter.font();
        font.setPixelSize(18);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(14, 10, 200, 26), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(ages[static_cast<std::size_t>(k)], 'f', 1) + " s");
        painter.restore();
    }
    return image;
}

}  // namespace quill::sample
