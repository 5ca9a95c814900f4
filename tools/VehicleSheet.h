/*
 * Replays the work from its start for each panel: a new scene is set up, the vehicle sent to the
 * first ledge, and the scene stepped to the panel's age before it is drawn. No scene carries over
 * between panels, so the ages may come in any order, and a later age costs more steps.
 */
#pragma once

// A sheet of the Christmas vehicles at work on the demonstration desktop's window: one column for
// the snowplow and one for the excavator, one row per age (seconds since it was set to work), each
// panel the strip above the window's top edge, enlarged.

#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>
#include <string_view>
#include <vector>

#include "christmas/ChristmasAction.h"
#include "christmas/ChristmasTool.h"
#include "snow/SnowScene.h"
#include "snow/art/DemoSceneArtwork.h"
#include "snow/art/SnowCanvas.h"

namespace quill::sample {

inline QImage vehicleSheet(const std::vector<double>& ages) {
    constexpr int gap = 10;
    constexpr double zoom = 2;
    const Rect window = DemoScene::desktopWindow;
    // Reaches 75 above the window's top edge and 25 below it, with 15 to spare at either side;
    // doubled by the zoom, a panel is 200 pixels high.
    const Rect strip{window.minX() - 15, window.minY() - 75, window.width() + 30, 100};
    const int panelWidth = static_cast<int>(strip.width() * zoom);
    const int panelHeight = static_cast<int>(strip.height() * zoom);
    const int rows = static_cast<int>(ages.size());
    QImage image(2 * panelWidth + 3 * gap, rows * panelHeight + (rows + 1) * gap, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(24, 30, 40));

    QPainter painter(&image);
    for (int column = 0; column < 2; ++column) {
        const ChristmasTool tool = column == 0 ? ChristmasTool::plow : ChristmasTool::excavator;
        for (int row = 0; row < rows; ++row) {
            const double age = ages[static_cast<std::size_t>(row)];
            const auto scene = DemoScene::scene(9.5);
            SnowOptions options = scene->options();
            options.christmas = true;
            scene->setOptions(options);
            scene->playChristmas(ChristmasAction::automatic(tool), scene->ledges().front().id, std::nullopt);
            // Rounds to whole frames: age 1.5 gives 90 steps, and age 0 draws the scene as it
            // stands right after the call above.
            for (int i = 0, n = static_cast<int>(std::lround(age * 60)); i < n; ++i) scene->advance(1.0 / 60);

            painter.save();
            painter.translate(gap + column * (panelWidth + gap), gap + row * (panelHeight + gap));
            painter.setClipRect(0, 0, panelWidth, panelHeight);
            painter.scale(zoom, zoom);
            // Applied to points before the zoom, this brings the strip's corner to the panel's
            // corner: a point 10 to the right of it lands 20 pixels in.
            painter.translate(-strip.minX(), -strip.minY());
            SnowCanvas canvas(*scene, DemoScene::frame);
            canvas.preview = true;
            canvas.draw(&painter, DemoScene::frame.size);
            painter.restore();

            // Written after the restore, so the label is in sheet pixels, neither enlarged nor
            // clipped.
            painter.setPen(QColor(255, 255, 255, 220));
            QFont font = painter.font();
            font.setPixelSize(18);
            font.setBold(true);
            painter.setFont(font);
            const std::string_view title = rawValue(tool);
            // A string view need not end in a null character, so its length is passed along.
            const QString name = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
            painter.drawText(
                QRectF(gap + column * (panelWidth + gap) + 14, gap + row * (panelHeight + gap) + 8, 300, 26),
                Qt::AlignLeft | Qt::AlignVCenter, name + "  " + QString::number(age) + " s");
        }
    }
    return image;
}

}  // namespace quill::sample
