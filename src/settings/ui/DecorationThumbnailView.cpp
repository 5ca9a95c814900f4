/*
 * Paints the thumbnail of one decoration kind into a widget of fixed size.
 */
#include "settings/ui/DecorationThumbnailView.h"

#include <QPainter>

#include "decorations/art/DecorationThumbnail.h"
#include "platform/gfx/GraphicsContext.h"

namespace quill {

DecorationThumbnailView::DecorationThumbnailView(DecorationKind kind, QSize size, QWidget* parent)
    : QWidget(parent), kind_(kind) {
    setFixedSize(size);
    // Mouse events pass to the widget underneath, so a picture laid over a button does not swallow
    // its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DecorationThumbnailView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    GraphicsContext context(painter);
    DecorationThumbnail::draw(kind_, Size{static_cast<double>(width()), static_cast<double>(height())}, context);
}

}  // namespace quill
