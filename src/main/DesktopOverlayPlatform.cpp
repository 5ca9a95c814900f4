/*
 * Answers the stage's questions about the desktop through Qt and hands it snow windows and frame
 * links that the caller owns. Destroying such a handle hides its window or stops its frames at
 * once, while the Qt object behind it is deleted later by the event loop. Frames pass from the
 * display link into the callback given at its creation. Screen, sleep and compositor signals
 * instead reach the handlers stored by `observe`, so none are delivered before that call.
 */
#include "main/DesktopOverlayPlatform.h"

#include <QCursor>
#include <QPointer>

#include "platform/desktop/CompositorWatch.h"
#include "platform/desktop/DisplayLink.h"
#include "platform/desktop/MediaClock.h"
#include "platform/desktop/OverlayWindow.h"
#include "platform/desktop/ReduceMotion.h"
#include "platform/desktop/ScreenWatcher.h"
#include "platform/desktop/SleepWatcher.h"

namespace quill {

namespace {

// The snow window of one screen.
// SNOW CANVAS: hosts the screen's SnowCanvas as its content once the drawing lands; until then
// it is a transparent, click-through window that draws nothing.
class SnowWindow final : public SnowSurface {
public:
    SnowWindow(const ScreenInfo& screen, const ScreenLayout& layout, double opacity) : window_(new OverlayWindow) {
        const Rect placed = toolkitRectFromRoot(layout.toRoot(screen.frame), screen, layout);
        window_->setObjectName(QStringLiteral("snow-window"));
        window_->setWindowTitle(QStringLiteral("Quillmere Snow"));
        // A double outside int's range must not be cast, so position and size are limited first.
        // The lower bound of 1 keeps the window from being empty: a width of 0 becomes 1.
        window_->placeOn(QRect(static_cast<int>(clampToInteger(placed.minX(), -1'000'000, 1'000'000)),
                               static_cast<int>(clampToInteger(placed.minY(), -1'000'000, 1'000'000)),
                               static_cast<int>(clampToInteger(placed.width(), 1, 1'000'000)),
                               static_cast<int>(clampToInteger(placed.height(), 1, 1'000'000))));
        // Set before the window is presented, so that a stage fading in from 0 does not flash at
        // full opacity.
        window_->setWindowOpacity(opacity);
        window_->present();
        window_->raise();
    }
    ~SnowWindow() override {
        if (window_) {
            window_->hide();
            window_->deleteLater();
        }
    }
    void setOpacity(double opacity) override {
        if (window_) window_->setWindowOpacity(opacity);
    }
    void setNeedsDisplay() override {
        // SNOW CANVAS: the canvas is marked for drawing here; an empty window has nothing to
        // draw, and repainting a screen-sized transparent window every frame costs real time.
    }

private:
    // Becomes null by itself if Qt deletes the window first, hence the checks before each use.
    QPointer<OverlayWindow> window_;
};

class QtFrameLink final : public FrameLink {
public:
    // Frames are requested from construction on; there is no separate start for the caller to
    // forget.
    explicit QtFrameLink(std::function<void(double)> onFrame) : link_(new DisplayLink(std::move(onFrame))) {
        link_->start();
    }
    ~QtFrameLink() override {
        // May run inside the link's own frame: stop now, delete once the frame has returned.
        link_->invalidate();
        link_->deleteLater();
    }
    void setPreferredRate(double framesPerSecond) override { link_->setPreferredRate(framesPerSecond); }

private:
    DisplayLink* link_;
};

class QtOverlayPlatform final : public OverlayPlatform {
public:
    ScreenLayout screens() override { return currentScreenLayout(); }
    double now() override { return mediaTime(); }
    bool reduceMotion() override { return reduceMotion_.isOn(); }
    bool canShowTranslucentWindows() override { return compositor_.isActive(); }
    Point pointerLocation() override {
        // Qt reports the pointer in toolkit units, while the stage works in root coordinates.
        const QPoint p = QCursor::pos();
        return rootPointFromToolkit(p.x(), p.y());
    }
    std::unique_ptr<SnowSurface> openSnowWindow(const ScreenInfo& screen, const ScreenLayout& layout,
                                                double opacity) override {
        return std::make_unique<SnowWindow>(screen, layout, opacity);
    }
    std::unique_ptr<FrameLink> makeDisplayLink(const ScreenInfo&, std::function<void(double)> onFrame) override {
        return std::make_unique<QtFrameLink>(std::move(onFrame));
    }
    void observe(Observers observers) override {
        // The lambdas below read this member when a signal fires, so an empty handler is simply
        // skipped. A second call would replace the handlers but connect every signal again,
        // running each handler twice per signal.
        observers_ = std::move(observers);
        QObject::connect(&screenWatcher_, &ScreenWatcher::changed, [this] {
            if (observers_.screensChanged) observers_.screensChanged();
        });
        QObject::connect(&sleepWatcher_, &SleepWatcher::sleeping, [this] {
            if (observers_.willSleep) observers_.willSleep();
        });
        QObject::connect(&sleepWatcher_, &SleepWatcher::woke, [this] {
            if (observers_.didWake) observers_.didWake();
        });
        QObject::connect(&compositor_, &CompositorWatch::activeChanged, [this](bool active) {
            if (observers_.compositorChanged) observers_.compositorChanged(active);
        });
    }

private:
    // The watchers live in this object, so their connections, which capture `this`, end with it.
    ReduceMotion reduceMotion_;
    CompositorWatch compositor_;
    ScreenWatcher screenWatcher_;
    SleepWatcher sleepWatcher_;
    Observers observers_;
};

}  // namespace

std::unique_ptr<OverlayPlatform> makeQtOverlayPlatform() { return std::make_unique<QtOverlayPlatform>(); }

}  // namespace quill
