#include "settings/ui/DecorationThumbnailView.h"

#include <QPainter>

#include "decorations/art/DecorationThumbnail.h"
#include "platform/gfx/GraphicsContext.h"

namespace quill {

DecorationThumbnailView::DecorationThumbnailView(DecorationKind kind, QSize size, QWidget* parent)
    : QWidget(parent), kind_(kind) {
    setFixedSize(size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DecorationThumbnailView::paintEvent(QPaintEvent*) {
    // Drawn on an image of its own: the decoration pictures are placed in whole device pixels of the
    // surface they are drawn on, which for a child widget is not where its own origin lies.
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        GraphicsContext context(image);
        DecorationThumbnail::draw(kind_, Size{static_cast<double>(width()), static_cast<double>(height())}, context);
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image);
}

}  // namespace quill
