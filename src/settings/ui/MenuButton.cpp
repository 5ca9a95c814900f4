/*
 * Reserves room for the menu arrow in both size hints and paints the title clear of it. The hints
 * and the painting share arrowWidth(), so the reserved and the skipped widths agree.
 */
#include "settings/ui/MenuButton.h"

#include <QMenu>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace quill {

MenuButton::MenuButton(const QString& title, QWidget* parent) : QToolButton(parent) {
    setText(title);
    setPopupMode(QToolButton::InstantPopup);
    // setMenu() does not take ownership, so the button is made the menu's parent.
    setMenu(new QMenu(this));
}

int MenuButton::arrowWidth() const {
    QStyleOptionToolButton option;
    initStyleOption(&option);
    return style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
}

QSize MenuButton::sizeHint() const { return QToolButton::sizeHint() + QSize(arrowWidth(), 0); }

QSize MenuButton::minimumSizeHint() const { return QToolButton::minimumSizeHint() + QSize(arrowWidth(), 0); }

void MenuButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The frame and the arrow over the whole button, then the title beside the arrow's slot.
    const QString title = option.text;
    // With the text left in, the first pass would draw the title too, under the arrow.
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    option.text = title;
    const int arrow = arrowWidth();
    if (layoutDirection() == Qt::RightToLeft) {
        option.rect.setLeft(option.rect.left() + arrow);
    } else {
        // A 100-wide button with a 16-wide arrow leaves the title 84.
        option.rect.setRight(option.rect.right() - arrow);
    }
    painter.drawControl(QStyle::CE_ToolButtonLabel, option);
}

}  // namespace quill
