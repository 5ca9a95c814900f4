/*
 * Paints the snowflake on a transparent image, taking its measures from the requested size so that
 * it scales. The badge and the icon both build on snowflakeImage.
 */
#include "platform/desktop/Snowflake.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace quill {

QImage snowflakeImage(int size, const QColor& color) {
    // Zero, negative and tiny sizes become 8, so the image can be larger than asked for.
    size = std::max(8, size);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // At size 28 the stroke is 2 pixels wide; at size 8 it would be 0.57 and is held at 1.
    QPen pen(color, std::max(1.0, size / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.translate(size / 2.0, size / 2.0);
    // Less than half the size, to leave room for the round cap: at 64 the arm is 28.16 and half
    // the stroke 2.29, within the 32 pixels from centre to edge.
    const double arm = size * 0.44;
    for (int i = 0; i < 6; ++i) {
        p.save();
        p.rotate(60.0 * i);
        QPainterPath path;
        path.moveTo(0, 0);
        path.lineTo(0, -arm);
        // Branches lean outward at 45 degrees; the pair further out is shorter, 0.22 of the arm
        // against 0.3.
        for (double at : {0.45, 0.72}) {
            const double branch = arm * (at < 0.5 ? 0.3 : 0.22);
            path.moveTo(0, -arm * at);
            path.lineTo(-branch * std::sin(std::numbers::pi / 4), -arm * at - branch * std::cos(std::numbers::pi / 4));
            path.moveTo(0, -arm * at);
            path.lineTo(branch * std::sin(std::numbers::pi / 4), -arm * at - branch * std::cos(std::numbers::pi / 4));
        }
        p.drawPath(path);
        p.restore();
    }
    return image;
}

QPixmap snowflakePixmap(int size, const QColor& color) { return QPixmap::fromImage(snowflakeImage(size, color)); }

QImage snowflakeBadge(int size) {
    // At 16 the flake comes out as 12 pixels, still above snowflakeImage's minimum, so it has the
    // size the inset assumes.
    size = std::max(16, size);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // One unit of a 64-unit design: at size 128 it is 2 pixels, giving a margin of 2, corners of
    // radius 28 and a flake of 96 inset by 16.
    const double s = size / 64.0;
    QLinearGradient sky(0, 0, 0, size);
    sky.setColorAt(0, QColor(86, 150, 220));
    sky.setColorAt(1, QColor(38, 84, 160));
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, size, size).adjusted(s, s, -s, -s), 14 * s, 14 * s);
    p.fillPath(shape, sky);
    const int flake = static_cast<int>(std::lround(48 * s));
    const int inset = (size - flake) / 2;
    p.drawImage(inset, inset, snowflakeImage(flake, Qt::white));
    return image;
}

QIcon snowflakeIcon(const QColor& color) {
    QIcon icon;
    for (int s : {16, 22, 24, 32, 48, 64, 128}) icon.addPixmap(snowflakePixmap(s, color));
    return icon;
}

}  // namespace quill
