#include "main/QtOverlayPlatform.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <cmath>
#include <cstring>
#include <memory>

#include "main/WindowGeometryWorker.h"
#include "platform/desktop/CompositorWatch.h"
#include "platform/desktop/DisplayLink.h"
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
class SnowCanvasWindow final : public OverlayWindow {
public:
    static constexpr int shownTileSize = 16;

    SnowCanvasWindow(const SnowScene& scene, const Rect& worldFrame, double scale)
        : canvas_(scene, worldFrame),
          scale_(scale),
          picture_(static_cast<int>(clampToInteger(std::ceil(worldFrame.width()), 1, 100'000)),
                   static_cast<int>(clampToInteger(std::ceil(worldFrame.height()), 1, 100'000)),
                   QImage::Format_ARGB32_Premultiplied) {
        picture_.fill(Qt::transparent);
        // On X11 at one pixel a point the frames go straight to the window (see shareWithServer),
        // without the toolkit painting.
        if (scale_ == 1 && x11::connection() != nullptr) setAttribute(Qt::WA_PaintOnScreen);
    }

    // Brings the picture up to the scene and shows the changed part: at once from shared memory,
    // else marked for the toolkit to paint and returned.
    QRegion markChanges() {
        shareWithServer();
        if (shared_) shared_->waitForServer();
        QImage& picture = shared_ ? shared_->image() : picture_;
        if (picture.isNull()) return {};
        const SnowCanvas::Changes changes = canvas_.takeChanges(canvas_.worldFrame().size);
        if (changes.isEmpty()) return {};
        {
            QPainter painter(&picture);
            canvas_.draw(&painter, canvas_.worldFrame().size, changes);
        }
        const std::vector<Rect> shown = shownTiles(changes.tiles);
        if (shared_) {
            // Shared only at one pixel a point: the toolkit's rectangles are the pixels'.
            std::vector<QRect> rects = toolkitRects(shown);
            const std::vector<QRect> whole = toolkitRects(changes.whole);
            rects.insert(rects.end(), whole.begin(), whole.end());
            shared_->put(rects);
            return {};
        }
        QRegion region = toolkitRegion(shown, true);
        region += toolkitRegion(changes.whole, false);
        update(region);
        return region;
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

    // The changed tiles on a coarser grid: every rectangle shown costs the toolkit and the X server
    // a request of its own, and a few more pixels copied cost less than many more requests.
    std::vector<Rect> shownTiles(const std::vector<Rect>& tiles) const {
        const Size size = canvas_.worldFrame().size;
        TileMask coarse(static_cast<int>(clampToInteger(std::ceil(size.width), 0, 1'000'000)),
                        static_cast<int>(clampToInteger(std::ceil(size.height), 0, 1'000'000)), shownTileSize);
        for (const Rect& r : tiles) coarse.add(r);
        return coarse.rects();
    }

    // The rectangles in the toolkit's units, grown to whole units.
    std::vector<QRect> toolkitRects(const std::vector<Rect>& rects) const {
        std::vector<QRect> out;
        out.reserve(rects.size());
        for (const Rect& r : rects) {
            const auto edge = [&](double v, bool up) {
                const double scaled = v / scale_;
                return static_cast<int>(
                    clampToInteger(up ? std::ceil(scaled) : std::floor(scaled), -1'000'000, 1'000'000));
            };
            const int x0 = edge(r.minX(), false);
            const int y0 = edge(r.minY(), false);
            const int x1 = edge(r.maxX(), true);
            const int y1 = edge(r.maxY(), true);
            if (x1 > x0 && y1 > y0) out.emplace_back(x0, y0, x1 - x0, y1 - y0);
        }
        return out;
    }

    // The same as a region; `banded` rectangles come row by row, each row from the left, without
    // overlaps, and make a region at once.
    QRegion toolkitRegion(const std::vector<Rect>& rects, bool banded) const {
        const std::vector<QRect> out = toolkitRects(rects);
        QRegion region;
        if (banded && scale_ == 1) {
            region.setRects(out.data(), static_cast<int>(out.size()));
        } else {
            for (const QRect& r : out) region += r;
        }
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
        : window_(new SnowCanvasWindow(scene, screen.frame, screen.scale)) {
        const Rect placed = toolkitRectFromRoot(layout.toRoot(screen.frame), screen, layout);
        window_->setObjectName(QStringLiteral("snow-window"));
        window_->setWindowTitle(QStringLiteral("Quillmere Snow"));
        window_->placeOn(QRect(static_cast<int>(clampToInteger(placed.minX(), -1'000'000, 1'000'000)),
                               static_cast<int>(clampToInteger(placed.minY(), -1'000'000, 1'000'000)),
                               static_cast<int>(clampToInteger(placed.width(), 1, 1'000'000)),
                               static_cast<int>(clampToInteger(placed.height(), 1, 1'000'000))));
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
        if (window_) window_->markChanges();
    }
    void displayNow() override {
        if (!window_) return;
        const QRegion changed = window_->markChanges();
        if (!changed.isEmpty()) window_->repaint(changed);
    }

private:
    QPointer<SnowCanvasWindow> window_;
};

// Places a root rectangle in the toolkit's units of the screen holding its centre.
QRect toolkitRect(const Rect& root, const ScreenLayout& layout) {
    Rect placed = root;
    const Point centre{root.midX(), root.midY()};
    for (const ScreenInfo& s : layout.screens) {
        if (layout.toRoot(s.frame).contains(centre)) {
            placed = toolkitRectFromRoot(root, s, layout);
            break;
        }
    }
    return QRect(static_cast<int>(clampToInteger(std::floor(placed.minX()), -1'000'000, 1'000'000)),
                 static_cast<int>(clampToInteger(std::floor(placed.minY()), -1'000'000, 1'000'000)),
                 static_cast<int>(clampToInteger(std::ceil(placed.width()), 1, 1'000'000)),
                 static_cast<int>(clampToInteger(std::ceil(placed.height()), 1, 1'000'000)));
}

// A frameless window above the other applications' windows that takes the mouse but never the
// focus. Unmanaged, like the snow windows, so the window manager neither frames nor activates it.
class InputPanelWindow final : public QWidget {
public:
    explicit InputPanelWindow(InputPanel::Handlers handlers)
        : QWidget(nullptr, Qt::Window | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint |
                               Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
          handlers_(std::move(handlers)) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_X11DoNotAcceptFocus);
        setFocusPolicy(Qt::NoFocus);
        setWindowTitle(QStringLiteral("Quillmere Snow Play"));
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // All but invisible; the panel is there for the mouse only.
        painter.fillRect(rect(), QColor::fromRgbF(1, 1, 1, 0.012f));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        if (handlers_.down && handlers_.down(root(event))) setCursor(Qt::ClosedHandCursor);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if ((event->buttons() & Qt::LeftButton) && handlers_.move) handlers_.move(root(event));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        if (handlers_.up) handlers_.up(root(event));
        setCursor(Qt::OpenHandCursor);
    }

private:
    static Point root(const QMouseEvent* event) {
        const QPointF p = event->globalPosition();
        return rootPointFromToolkit(p.x(), p.y());
    }

    InputPanel::Handlers handlers_;
};

class QtInputPanel final : public InputPanel {
public:
    QtInputPanel(const Rect& frame, const ScreenLayout& layout, Handlers handlers)
        : layout_(layout), window_(new InputPanelWindow(std::move(handlers))) {
        window_->setGeometry(toolkitRect(frame, layout_));
        window_->show();
        window_->raise();
    }
    ~QtInputPanel() override {
        if (window_) {
            window_->hide();
            window_->deleteLater();
        }
    }
    void setFrame(const Rect& frame) override {
        if (window_) window_->setGeometry(toolkitRect(frame, layout_));
    }

private:
    ScreenLayout layout_;
    QPointer<InputPanelWindow> window_;
};

class QtButtonWatch final : public ButtonWatch {
public:
    explicit QtButtonWatch(std::unique_ptr<GlobalButtonMonitor> monitor) : monitor_(std::move(monitor)) {}

private:
    std::unique_ptr<GlobalButtonMonitor> monitor_;
};

class QtFrameLink final : public FrameLink {
public:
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
    PointerState pointer() override {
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
    std::unique_ptr<InputPanel> openInputPanel(const Rect& frame, const ScreenLayout& layout,
                                               InputPanel::Handlers handlers) override {
        return std::make_unique<QtInputPanel>(frame, layout, std::move(handlers));
    }
    std::unique_ptr<WindowGeometryReader> makeWindowReader(bool allWindows) override {
        return makeX11WindowReader(allWindows);
    }
    std::optional<std::vector<WindowListEntry>> onScreenWindowInfo() override {
        // Rare (a picker opening): a connection of its own keeps the read off the worker's queue.
        X11WindowList list;
        return list.read(WindowListScope::onScreen, screens().primaryOrigin);
    }
    std::unique_ptr<ButtonWatch> watchButtons(std::function<void(const GlobalButtonEvent&)> handler) override {
        auto monitor = std::make_unique<GlobalButtonMonitor>(std::move(handler));
        if (!monitor->isRunning()) return nullptr;
        return std::make_unique<QtButtonWatch>(std::move(monitor));
    }
    std::unique_ptr<FrameLink> makeDisplayLink(const ScreenInfo&, std::function<void(double)> onFrame) override {
        return std::make_unique<QtFrameLink>(std::move(onFrame));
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
    X11Pointer pointer_;
    PointerState last_;
    ReduceMotion reduceMotion_;
    CompositorWatch compositor_;
    ScreenWatcher screenWatcher_;
    SleepWatcher sleepWatcher_;
    Observers observers_;
};

}  // namespace

std::unique_ptr<OverlayPlatform> makeQtOverlayPlatform() { return std::make_unique<QtOverlayPlatform>(); }

}  // namespace quill
