#pragma once

#include <QFrame>
#include <QRect>
#include <QSize>
#include <functional>

#include "decorations/SnowmanStyle.h"

namespace quill {

class SnowmanPopoverContent;

// The snowman dress-up popover: a popup window holding SnowmanPopoverContent. It closes on a click
// outside it and on Escape; a choice leaves it open. By default it takes the content's own size
// (as the studio preview wants); setFixedContentSize() fixes the content area, e.g. to
// desktopContentSize for the desktop's snowmen, the frame adding its border around it.
class SnowmanPopover : public QFrame {
    Q_OBJECT
public:
    static constexpr QSize desktopContentSize{330, 350};
    // Between the anchor and the popover's edge.
    static constexpr int anchorGap = 4;

    SnowmanPopover(const SnowmanStyle& style, std::function<void(const SnowmanStyle&)> changed,
                   QWidget* parent = nullptr);

    void setFixedContentSize(QSize size);

    // Places the popover above `anchorGlobal` (global coordinates), centred on it, or below it when
    // the screen has no room above; kept on the anchor's screen. Then shows it.
    void showAt(const QRect& anchorGlobal);
    // The frame's top-left for a popover of `size` at `anchor` on a screen whose usable area is `area`.
    static QPoint placement(const QRect& anchor, QSize size, const QRect& area);

    SnowmanPopoverContent* content() const { return content_; }

signals:
    // Once each time a shown popover goes away: a click outside, Escape, close() or hide(); not
    // when it is destroyed while shown.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    SnowmanPopoverContent* content_;
    bool open_ = false;
};

}  // namespace quill
