/*
 * Paints a checkable button as a rounded track with a round knob and the title beside it.
 * QAbstractButton keeps the checked state and the text, so the code here only measures, hit-tests
 * and draws. The size hint, the hit area and the painting all build on the same track and gap
 * constants, and the hit area reuses the hint's width.
 */
#include "settings/ui/SwitchToggle.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "settings/ui/SettingsStyle.h"

namespace quill {

SwitchToggle::SwitchToggle(const QString& title, QWidget* parent) : QAbstractButton(parent) {
    setText(title);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SwitchToggle::sizeHint() const {
    const QFontMetrics fm(font());
    // A title 100 px wide gives 34 + 8 + 100 + 2 = 144 px.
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
    // The half-pixel inset keeps the track inside its 34 by 20 px; in a row 22 px high it runs
    // from y 1.5 to 20.5.
    const QRectF track(0.5, (height() - trackHeight) / 2.0 + 0.5, trackWidth - 1, trackHeight - 1);
    const double r = track.height() / 2;
    QColor off = palette().color(QPalette::WindowText);
    off.setAlpha(60);
    p.setPen(Qt::NoPen);
    p.setBrush(SettingsStyle::dimmedUnless(isChecked() ? SettingsStyle::accent() : off, enabled));
    p.drawRoundedRect(track, r, r);

    // The knob is 19 - 4 = 15 px across, which leaves 2 px of track around it; its left edge moves
    // from 2.5 when off to 16.5 when on.
    const double knob = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    p.setBrush(SettingsStyle::dimmedUnless(QColor(255, 255, 255), enabled));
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

}  // namespace quill
