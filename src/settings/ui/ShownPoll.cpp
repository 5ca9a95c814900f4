/*
 * Drives the virtual refresh() from a timer that the Show and Hide events of the watched widget
 * start and stop.
 */
#include "settings/ui/ShownPoll.h"

#include <QEvent>
#include <QWidget>

namespace quill {

ShownPoll::ShownPoll(QWidget* shown, int intervalMs) : QObject(shown) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { refresh(); });
    shown->installEventFilter(this);
    // A widget already on screen sends no Show event now, so its timer starts here. refresh() is
    // not called, being still pure virtual during this constructor.
    if (shown->isVisible()) timer_.start();
}

bool ShownPoll::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        refresh();
        timer_.start();
    } else if (event->type() == QEvent::Hide) {
        timer_.stop();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace quill
