/*
 * Builds a row of checkable tool buttons in an exclusive group and paints the rounded track behind
 * them. A segment's index is at once its group id and its place in segments_, so both lookups
 * agree. A click travels from the group's idClicked straight to chosen, while setCurrentIndex()
 * checks the button directly and therefore emits nothing.
 */
#include "settings/ui/SegmentedPicker.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace quill {

namespace {

constexpr int inset = 2;
constexpr double trackRadius = 7;

}  // namespace

SegmentedPicker::SegmentedPicker(const QStringList& labels, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(inset);
    group_->setExclusive(true);
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(labels[i]);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFocusPolicy(Qt::TabFocus);
        button->setStyleSheet(
            QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 5px; padding: 2px 8px; "
                           "background: transparent; color: palette(window-text); }"
                           "QToolButton:checked { background: palette(base); border-color: rgba(0, 0, 0, 38); }"
                           "QToolButton:hover:!checked { background: rgba(0, 0, 0, 18); }"));
        group_->addButton(button, i);
        row->addWidget(button, 1);
        segments_.push_back(button);
    }
    // idClicked also fires when the user clicks the segment that is already checked, so receivers
    // of chosen must accept a repeated index.
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedPicker::chosen);
}

// Gives -1 while no segment is checked, as after construction.
int SegmentedPicker::currentIndex() const { return group_->checkedId(); }

void SegmentedPicker::setCurrentIndex(int index) {
    // An index without a button is ignored and the current choice stays.
    if (QAbstractButton* b = group_->button(index)) b->setChecked(true);
}

QAbstractButton* SegmentedPicker::segment(int index) const {
    // The range is tested before the cast, so a negative index gives null instead of wrapping to a
    // huge position.
    return index >= 0 && index < count() ? segments_[static_cast<std::size_t>(index)] : nullptr;
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), trackRadius, trackRadius);
    QColor fill = palette().color(QPalette::WindowText);
    // A faint tint of the text colour darkens the track in a light scheme and lightens it in a
    // dark one.
    fill.setAlpha(22);
    p.fillPath(track, fill);
}

}  // namespace quill
