#include "main/QtOverlayPlatform.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "desktop/RenderDiagnostics.h"
#include "main/CanvasWindow.h"
#include "main/DecorationWindows.h"
#include "main/RenderDiagnosticsHooks.h"
#include "main/WindowGeometryWorker.h"
#include "platform/core/DevicePixels.h"
#include "platform/core/MonotonicClock.h"
#include "platform/desktop/CompositorWatch.h"
#include "platform/desktop/DisplayLink.h"
#include "platform/desktop/InputOnlyWindow.h"
#include "platform/desktop/MediaClock.h"
#include "platform/desktop/OverlayWindow.h"
#include "platform/desktop/ReduceMotion.h"
#include "platform/desktop/ScreenWatcher.h"
#include "platform/desktop/SleepWatcher.h"
#include "platform/desktop/ToolkitScreens.h"
#include "platform/x11/GlobalButtonMonitor.h"
#include "platform/x11/X11.h"
#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11WindowList.h"
#include "platform/x11/XcbSharedImage.h"
#include "snow/SnowScene.h"
#include "snow/art/SnowCanvas.h"

namespace quill {

namespace {

// A click-through window that draws the shared scene for one screen's rectangle of the world.
// The picture is kept in an image of the window's pixels: each frame repaints only what changed
// there, and the window asks the toolkit to show only that part; nothing when nothing moved.
class SnowCanvasWindow final : public CanvasWindow {
public:
    SnowCanvasWindow(const SnowScene& scene, const Rect& worldFrame, double scale, Layer layer)
        : canvas_(scene, worldFrame),
          scale_(scale),
          picture_(static_cast<int>(clampToInteger(std::ceil(worldFrame.width()), 1, 100'000)),
                   static_cast<int>(clampToInteger(std::ceil(worldFrame.height()), 1, 100'000)),
                   QImage::Format_ARGB32_Premultiplied) {
        canvas_.decorationsOnly = layer == Layer::decorations;
        picture_.fill(Qt::transparent);
        // On X11 at one pixel a point the frames go straight to the window (see shareWithServer),
        // without the toolkit painting.
        if (scale_ == 1 && x11::connection() != nullptr) setAttribute(Qt::WA_PaintOnScreen);
    }

    // Brings the picture up to the scene and shows the changed part: at once from shared memory,
    // else marked for the toolkit to paint and returned.
    QRegion markChanges() override {
        shareWithServer();
        if (shared_) shared_->waitForServer();
        QImage& picture = shared_ ? shared_->image() : picture_;
        if (picture.isNull()) return {};
        const SnowCanvas::Changes changes = canvas_.takeChanges(canvas_.worldFrame().size);
        if (changes.isEmpty()) return {};
        {
            RenderDiagnostics* recorder = RenderDiagnostics::shared();
            const double started = recorder ? MonotonicClock::now() : 0;
            QPainter painter(&picture);
            canvas_.draw(&painter, canvas_.worldFrame().size, changes);
            if (recorder) {
                recorder->recordDraw(canvas_.roleText(), (MonotonicClock::now() - started) * 1000,
                                     RenderDiagnosticsHooks::describeBitmap(&picture), canvas_.worldFrame().size,
                                     scale_, RenderDiagnosticsHooks::windowDepthBitsPerPixel(windowHandle()));
            }
        }
        const std::vector<Rect> shown = changes.shown(canvas_.worldFrame().size);
        if (shared_) {
            // Shared only at one pixel a point: the toolkit's rectangles are the pixels'.
            shared_->put(toolkitRects(shown));
            return {};
        }
        const QRegion region = toolkitRegion(shown);
        update(region);
        return region;
    }

    void prepare() override {
        if (makeNative()) markChanges();
    }

    QPaintEngine* paintEngine() const override {
        return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : OverlayWindow::paintEngine();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (testAttribute(Qt::WA_PaintOnScreen)) {
            // Exposed again: the shared image still holds the picture.
            shareWithServer();
            if (shared_) shared_->put({event->region().begin(), event->region().end()});
            return;
        }
        QPainter painter(this);
        // The image counts device pixels; the painter counts the toolkit's units.
        painter.scale(1 / scale_, 1 / scale_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& r : event->region()) {
            const QRectF pixels(r.x() * scale_, r.y() * scale_, r.width() * scale_, r.height() * scale_);
            painter.drawImage(pixels, picture_, pixels);
        }
    }

private:
    // Moves the picture into memory shared with the X server once the window exists; when that
    // cannot be had, the toolkit paints the window from the picture as usual.
    void shareWithServer() {
        if (shared_ || !testAttribute(Qt::WA_PaintOnScreen) || nativeId() == 0) return;
        shared_ = xcb::SharedImage::create(x11::connection(), nativeId(), picture_.width(), picture_.height());
        if (!shared_) {
            setAttribute(Qt::WA_PaintOnScreen, false);
            update();
            return;
        }
        QImage& image = shared_->image();
        for (int y = 0; y < picture_.height(); ++y) {
            std::memcpy(image.scanLine(y), picture_.constScanLine(y),
                        static_cast<std::size_t>(picture_.bytesPerLine()));
        }
        picture_ = QImage();
    }

    // The rectangles in the toolkit's units, grown to whole units.
    std::vector<QRect> toolkitRects(const std::vector<Rect>& rects) const {
        std::vector<QRect> out;
        out.reserve(rects.size());
        for (const Rect& r : rects) {
            const PixelRect p = pixelsCovering(r, scale_);
            if (!p.isEmpty()) out.emplace_back(p.x, p.y, p.width, p.height);
        }
        return out;
    }

    // The same as a region.
    QRegion toolkitRegion(const std::vector<Rect>& rects) const {
        QRegion region;
        for (const QRect& r : toolkitRects(rects)) region += r;
        return region;
    }

    SnowCanvas canvas_;
    double scale_;
    // The picture, unless it lives in memory shared with the server.
    QImage picture_;
    std::unique_ptr<xcb::SharedImage> shared_;
};

// The snow window of one screen.
class SnowWindow final : public SnowSurface {
public:
    SnowWindow(const ScreenInfo& screen, const ScreenLayout& layout, const SnowScene& scene, double opacity)
        : window_(makeCanvasWindow(scene, screen, layout, opacity, CanvasWindow::Layer::snow)) {
        window_->setObjectName(QStringLiteral("snow-window"));
        window_->setWindowTitle(QStringLiteral("Quillmere Snow"));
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
        if (window_) window_->markChanges();
    }
    void displayNow() override {
        if (!window_) return;
        const QRegion changed = window_->markChanges();
        if (!changed.isEmpty()) window_->repaint(changed);
    }

private:
    QPointer<CanvasWindow> window_;
};

// The Snow Play panels take the mouse and show nothing; as input-only windows they have no
// picture for a compositor to draw or shadow. They live in root coordinates, like the stage.
class QtInputPanel final : public InputPanel {
public:
    QtInputPanel(const Rect& frame, Handlers handlers)
        : window_(rootRect(frame), QStringLiteral("Quillmere Snow Play"), forward(std::move(handlers))) {}
    void setFrame(const Rect& frame) override { window_.setGeometry(rootRect(frame)); }

private:
    static QRect rootRect(const Rect& r) {
        const PixelRect p = pixelsCovering(r);
        return {p.x, p.y, std::max(1, p.width), std::max(1, p.height)};
    }
    static InputOnlyWindow::Handlers forward(Handlers h) {
        auto point = [](QPoint p) { return Point{static_cast<double>(p.x()), static_cast<double>(p.y())}; };
        return {[down = std::move(h.down), point](QPoint p) { return down && down(point(p)); },
                [move = std::move(h.move), point](QPoint p) {
                    if (move) move(point(p));
                },
                [up = std::move(h.up), point](QPoint p) {
                    if (up) up(point(p));
                }};
    }

    InputOnlyWindow window_;
};

class QtButtonWatch final : public ButtonWatch {
public:
    explicit QtButtonWatch(std::unique_ptr<GlobalButtonMonitor> monitor) : monitor_(std::move(monitor)) {}

private:
    std::unique_ptr<GlobalButtonMonitor> monitor_;
};

class QtFrameLink final : public FrameLink {
public:
    explicit QtFrameLink(std::function<void(double)> onFrame) : pace_(std::make_shared<Pace>()) {
        // The frame may destroy this link: what it needs afterwards lives with the display link,
        // which goes only once the frame has returned.
        link_ = new DisplayLink([pace = pace_, onFrame = timed(std::move(onFrame))](double timestamp) {
            const bool early = pace->early;
            onFrame(timestamp);
            // Back to the rate asked for, unless the frame asked for another.
            if (early && pace->early && pace->link) {
                pace->early = false;
                pace->link->setPreferredRate(pace->rate);
            }
        });
        pace_->link = link_;
        link_->start();
        if (links().empty()) {
            WindowGeometryWorker::setWindowsChangedHandler([] {
                for (QtFrameLink* link : links()) link->frameSoon();
            });
        }
        links().push_back(this);
    }
    ~QtFrameLink() override {
        std::erase(links(), this);
        pace_->link = nullptr;
        // May run inside the link's own frame: stop now, delete once the frame has returned.
        link_->invalidate();
        link_->deleteLater();
    }
    void setPreferredRate(double framesPerSecond) override {
        pace_->rate = framesPerSecond;
        pace_->early = false;
        link_->setPreferredRate(framesPerSecond);
    }

private:
    struct Pace {
        double rate = 60;  // as asked
        bool early = false;
        DisplayLink* link = nullptr;
    };

    // Slow frames (a still scene) are brought forward once when the windows may have moved: the
    // frame reads them, and one more comes when the list it gets has changed.
    void frameSoon() {
        if (pace_->rate >= 30 || pace_->early) return;
        pace_->early = true;
        link_->setPreferredRate(60);
    }

    static std::vector<QtFrameLink*>& links() {
        static std::vector<QtFrameLink*> all;
        return all;
    }

    // The frame, reported to the render-timing recorder when there is one: the frame's timestamp,
    // when it actually arrived and how long it took.
    static std::function<void(double)> timed(std::function<void(double)> onFrame) {
        return [onFrame = std::move(onFrame)](double timestamp) {
            RenderDiagnostics* recorder = RenderDiagnostics::shared();
            const double arrival = recorder ? MonotonicClock::now() : 0;
            if (onFrame) onFrame(timestamp);
            if (recorder) recorder->recordTick(timestamp, arrival, (MonotonicClock::now() - arrival) * 1000);
        };
    }

    std::shared_ptr<Pace> pace_;
    DisplayLink* link_;
};

class QtOverlayPlatform final : public DesktopOverlayPlatform {
public:
    ScreenLayout screens() override { return currentScreenLayout(); }
    double now() override { return mediaTime(); }
    bool reduceMotion() override { return reduceMotion_.isOn(); }
    bool canShowTranslucentWindows() override { return compositor_.isActive(); }
    PointerState pointer() override {
        // A frame asks several times (its own step, the window read it requests): one round trip to
        // the server serves them all. Well under a frame at the held rate, so frames never share.
        const double t = mediaTime();
        if (lastAt_ && t >= *lastAt_ && t - *lastAt_ < 0.004) return last_;
        lastAt_ = t;
        // The answer asked for at the end of the last frame, unless that frame lies further back
        // than a frame at the normal rate: slow frames ask anew, so a press is never seen late.
        if (pointer_.hasPrefetch() && !(t >= prefetchedAt_ && t - prefetchedAt_ < prefetchAge)) {
            pointer_.dropPrefetch();
        }
        // The server's answer holds the buttons pressed in every application, not only in ours.
        if (auto state = pointer_.query()) {
            last_ = *state;
        } else {
            const QPoint p = QCursor::pos();
            last_ = PointerState{rootPointFromToolkit(p.x(), p.y()), false};
        }
        return last_;
    }
    std::unique_ptr<SnowSurface> openSnowWindow(const ScreenInfo& screen, const ScreenLayout& layout,
                                                const SnowScene& scene, double opacity) override {
        return std::make_unique<SnowWindow>(screen, layout, scene, opacity);
    }
    std::unique_ptr<InputPanel> openInputPanel(const Rect& frame, const ScreenLayout& /*layout*/,
                                               InputPanel::Handlers handlers) override {
        // An answer asked for before a press or a release would undo it: a drag that just began
        // would end at once with the button still up.
        handlers.down = [this, down = std::move(handlers.down)](Point p) {
            forgetPointer();
            return down && down(p);
        };
        handlers.up = [this, up = std::move(handlers.up)](Point p) {
            forgetPointer();
            if (up) up(p);
        };
        return std::make_unique<QtInputPanel>(frame, std::move(handlers));
    }
    std::unique_ptr<WindowGeometryReader> makeWindowReader(bool allWindows) override {
        return makeX11WindowReader(allWindows, nullptr, [this] { return pointer().location; });
    }
    std::optional<std::vector<WindowListEntry>> onScreenWindowInfo() override {
        // Rare (a picker opening): a connection of its own keeps the read off the worker's queue.
        X11WindowList list;
        return list.read(WindowListScope::onScreen, screens().primaryOrigin);
    }
    void recordStage(const char* name, double milliseconds) override {
        if (RenderDiagnostics* recorder = RenderDiagnostics::shared()) recorder->recordStage(name, milliseconds);
    }
    std::unique_ptr<ButtonWatch> watchButtons(std::function<void(const GlobalButtonEvent&)> handler) override {
        auto monitor = std::make_unique<GlobalButtonMonitor>([this, handler = std::move(handler)](const auto& event) {
            forgetPointer();
            if (handler) handler(event);
        });
        if (!monitor->isRunning()) return nullptr;
        return std::make_unique<QtButtonWatch>(std::move(monitor));
    }
    std::unique_ptr<FrameLink> makeDisplayLink(const ScreenInfo&, std::function<void(double)> onFrame) override {
        return std::make_unique<QtFrameLink>([this, onFrame = std::move(onFrame)](double timestamp) {
            if (onFrame) onFrame(timestamp);
            // The next frame's pointer: a server busy with the frame just put, or with a compositor
            // drawing it, answers while this process waits for its next frame instead of during it.
            // Only at the full rate: a slower next frame would find the answer too old and ask anew.
            const double t = mediaTime();
            if (t >= lastFrameEnd_ && t - lastFrameEnd_ < prefetchAge) {
                prefetchedAt_ = t;
                pointer_.prefetch();
            }
            lastFrameEnd_ = t;
        });
    }
    std::unique_ptr<DecorationBackground> openDecorationWindow(const ScreenInfo& screen, const ScreenLayout& layout,
                                                               const SnowScene& scene, double opacity,
                                                               DecorationLevel level) override {
        return openDecorationBackground(screen, layout, scene, opacity, level);
    }
    std::unique_ptr<DecorationPanel> makeDecorationPanel(DecorationPanel::Role role, const std::string& accessibleName,
                                                         DecorationPanel::Handlers handlers) override {
        return makeDecorationPanelWindow(role, accessibleName, std::move(handlers));
    }
    std::unique_ptr<SnowmanPopoverWindow> openSnowmanPopover(const SnowmanStyle& style, const Rect& anchor,
                                                             std::function<void(const SnowmanStyle&)> changed,
                                                             std::function<void()> closed) override {
        return openSnowmanPopoverWindow(style, anchor, std::move(changed), std::move(closed));
    }
    void observe(Observers observers) override {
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
    // Oldest prefetched pointer a frame takes, in seconds: a little over a frame at 60 per second.
    static constexpr double prefetchAge = 0.025;

    // The buttons changed since the pointer was last asked for: the next read asks anew.
    void forgetPointer() {
        pointer_.dropPrefetch();
        lastAt_.reset();
    }

    X11Pointer pointer_;
    double prefetchedAt_ = 0;
    double lastFrameEnd_ = 0;
    PointerState last_;
    std::optional<double> lastAt_;
    ReduceMotion reduceMotion_;
    CompositorWatch compositor_;
    ScreenWatcher screenWatcher_;
    SleepWatcher sleepWatcher_;
    Observers observers_;
};

}  // namespace

CanvasWindow* makeCanvasWindow(const SnowScene& scene, const ScreenInfo& screen, const ScreenLayout& layout,
                               double opacity, CanvasWindow::Layer layer) {
    auto* window = new SnowCanvasWindow(scene, screen.frame, screen.scale, layer);
    const Rect placed = toolkitRectFromRoot(layout.toRoot(screen.frame), screen, layout);
    window->placeOn(QRect(static_cast<int>(clampToInteger(placed.minX(), -1'000'000, 1'000'000)),
                          static_cast<int>(clampToInteger(placed.minY(), -1'000'000, 1'000'000)),
                          static_cast<int>(clampToInteger(placed.width(), 1, 1'000'000)),
                          static_cast<int>(clampToInteger(placed.height(), 1, 1'000'000))),
                    toolkitScreenFor(screen));
    window->setWindowOpacity(opacity);
    return window;
}

std::unique_ptr<DesktopOverlayPlatform> makeQtOverlayPlatform() { return std::make_unique<QtOverlayPlatform>(); }

}  // namespace quill
