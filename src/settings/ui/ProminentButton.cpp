/*
 * Paints a filled, rounded push button and derives its fixed size from its title. The accent flag
 * picks the fill, and changing it only schedules a repaint.
 */
#include "settings/ui/ProminentButton.h"

#include <QPainter>

#include "settings/ui/SettingsStyle.h"

namespace quill {

ProminentButton::ProminentButton(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ProminentButton::setAccent(bool accent) {
    if (accent_ == accent) return;
    accent_ = accent;
    update();
}

QSize ProminentButton::sizeHint() const {
    const QFontMetrics fm(font());
    // The hint leaves 12 px of air left and right of the title and 5 px above and below; the Fixed
    // size policy makes it the actual size.
    return {fm.horizontalAdvance(text()) + 24, fm.height() + 10};
}

void ProminentButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = accent_ ? SettingsStyle::accent() : SettingsStyle::secondaryFill();
    if (isDown()) fill = fill.darker(118);
    p.setPen(Qt::NoPen);
    p.setBrush(SettingsStyle::dimmedUnless(fill, isEnabled()));
    // Half a pixel of inset keeps the antialiased edge inside the widget instead of clipping it.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(shape, 6, 6);
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 170), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(shape.adjusted(2, 2, -2, -2), 4, 4);
    }
    p.setPen(SettingsStyle::dimmedUnless(QColor(255, 255, 255), isEnabled()));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace quill
