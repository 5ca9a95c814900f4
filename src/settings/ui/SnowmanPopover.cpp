/*
 * Wraps the dress-up content in a popup window, works out where it fits beside an anchor and
 * reports when it goes away. showAt() settles the size first, since the placement depends on it.
 * The show and hide events keep open_, which decides whether a hide is reported.
 */
#include "settings/ui/SnowmanPopover.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "settings/ui/SnowmanPopoverContent.h"

namespace quill {

SnowmanPopover::SnowmanPopover(const SnowmanStyle& style, std::function<void(const SnowmanStyle&)> changed,
                               QWidget* parent)
    : QFrame(parent, Qt::Popup), content_(new SnowmanPopoverContent(style, std::move(changed), this)) {
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(frameWidth(), frameWidth(), frameWidth(), frameWidth());
    layout->setSpacing(0);
    layout->addWidget(content_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void SnowmanPopover::setFixedContentSize(QSize size) { content_->setFixedSize(size); }

QPoint SnowmanPopover::placement(const QRect& anchor, QSize size, const QRect& area) {
    int x = anchor.x() + anchor.width() / 2 - size.width() / 2;
    int y = anchor.top() - anchorGap - size.height();
    // With the area's top at 0, a one-pixel anchor at y 100 and a popover 350 high, above would be
    // 100 - 4 - 350 = -254, so it goes below, at 105.
    if (y < area.top()) y = anchor.bottom() + 1 + anchorGap;
    // A popover larger than the screen keeps its top-left corner on it.
    x = std::max(area.left(), std::min(x, area.right() + 1 - size.width()));
    // QRect's bottom() is the last row inside the rectangle, hence the + 1.
    y = std::max(area.top(), std::min(y, area.bottom() + 1 - size.height()));
    return {x, y};
}

void SnowmanPopover::showAt(const QRect& anchorGlobal) {
    QScreen* screen = QGuiApplication::screenAt(anchorGlobal.center());
    if (!screen) screen = QGuiApplication::screenAt(anchorGlobal.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    adjustSize();
    const QSize size = sizeHint().expandedTo(minimumSize());
    if (screen) {
        setScreen(screen);
        move(placement(anchorGlobal, size, screen->availableGeometry()));
    } else {
        move(anchorGlobal.topLeft());
    }
    show();
    activateWindow();
    content_->setFocus(Qt::PopupFocusReason);
}

void SnowmanPopover::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    open_ = true;
}

void SnowmanPopover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    if (!open_) return;
    // Cleared before the signal, so a slot that shows the popover again does not have its new open
    // state overwritten.
    open_ = false;
    Q_EMIT closed();
}

void SnowmanPopover::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace quill
