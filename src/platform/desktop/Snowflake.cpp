#include "platform/desktop/Snowflake.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace quill {

QPixmap snowflakePixmap(int size, const QColor& color) {
    size = std::max(8, size);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, std::max(1.0, size / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.translate(size / 2.0, size / 2.0);
    const double arm = size * 0.44;
    for (int i = 0; i < 6; ++i) {
        p.save();
        p.rotate(60.0 * i);
        QPainterPath path;
        path.moveTo(0, 0);
        path.lineTo(0, -arm);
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
    return pixmap;
}

QIcon snowflakeIcon(const QColor& color) {
    QIcon icon;
    for (int s : {16, 22, 24, 32, 48, 64, 128}) icon.addPixmap(snowflakePixmap(s, color));
    return icon;
}

}  // namespace quill
