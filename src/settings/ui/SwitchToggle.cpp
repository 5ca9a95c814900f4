#include "settings/ui/SwitchToggle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "settings/ui/SettingsStyle.h"

namespace quill {

namespace {

QColor disabledLike(QColor c, bool enabled) {
    if (!enabled) c.setAlphaF(c.alphaF() * 0.45);
    return c;
}

}  // namespace

SwitchToggle::SwitchToggle(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SwitchToggle::sizeHint() const {
    const QFontMetrics fm(font());
    return {trackWidth + gap + fm.horizontalAdvance(text()) + 2, std::max(trackHeight, fm.height()) + 2};
}

bool SwitchToggle::hitButton(const QPoint& pos) const {
    // The switch and its title respond, not the empty rest of the row.
    return pos.x() >= 0 && pos.x() < sizeHint().width() && rect().contains(pos);
}

void SwitchToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const QRectF track(0.5, (height() - trackHeight) / 2.0 + 0.5, trackWidth - 1, trackHeight - 1);
    const double r = track.height() / 2;
    QColor off = palette().color(QPalette::WindowText);
    off.setAlpha(60);
    p.setPen(Qt::NoPen);
    p.setBrush(disabledLike(isChecked() ? SettingsStyle::accent() : off, enabled));
    p.drawRoundedRect(track, r, r);

    const double knob = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    p.setBrush(disabledLike(QColor(255, 255, 255), enabled));
    p.setPen(QPen(QColor(0, 0, 0, enabled ? 40 : 20), 0.8));
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));

    if (hasFocus()) {
        p.setPen(QPen(SettingsStyle::accent(), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), r + 1, r + 1);
    }

    p.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect textRect(trackWidth + gap, 0, width() - trackWidth - gap, height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}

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
    return {fm.horizontalAdvance(text()) + 24, fm.height() + 10};
}

void ProminentButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = accent_ ? SettingsStyle::accent() : SettingsStyle::secondaryFill();
    if (isDown()) fill = fill.darker(118);
    p.setPen(Qt::NoPen);
    p.setBrush(disabledLike(fill, isEnabled()));
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(shape, 6, 6);
    if (hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255, 170), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(shape.adjusted(2, 2, -2, -2), 4, 4);
    }
    p.setPen(disabledLike(QColor(255, 255, 255), isEnabled()));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace quill
