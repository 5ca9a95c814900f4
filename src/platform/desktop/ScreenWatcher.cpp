/*
 * Funnels Qt's screen signals into one single-shot timer whose timeout is the `changed` signal. A
 * new signal restarts the timer, so `changed` comes 250 ms after the last of a burst, and signals
 * closer together than that keep postponing it.
 */
#include "platform/desktop/ScreenWatcher.h"

#include <QGuiApplication>
#include <QScreen>

namespace quill {

ScreenWatcher::ScreenWatcher(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setInterval(coalesceMs);
    connect(&timer_, &QTimer::timeout, this, &ScreenWatcher::changed);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        // Screens that arrive later need their own connections, or their moves and rate changes
        // would go unheard.
        watch(s);
        schedule();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenWatcher::schedule);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &ScreenWatcher::schedule);
    for (QScreen* s : QGuiApplication::screens()) watch(s);
}

void ScreenWatcher::watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &ScreenWatcher::schedule);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenWatcher::schedule);
    connect(screen, &QScreen::refreshRateChanged, this, &ScreenWatcher::schedule);
}

void ScreenWatcher::schedule() { timer_.start(); }

}  // namespace quill
