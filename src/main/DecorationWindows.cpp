#include "main/DecorationWindows.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "decorations/art/DecorationArtwork.h"
#include "platform/core/DevicePixels.h"
#include "platform/desktop/OverlayWindow.h"
#include "platform/desktop/ToolkitScreens.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/x11/X11.h"
#include "snow/SnowScene.h"
#include "snow/art/SnowCanvas.h"
#include "snow/art/SnowmanArtwork.h"

namespace quill {

namespace {

constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
constexpr std::uint32_t netWmStateRemove = 0;
constexpr std::uint32_t netWmStateAdd = 1;

bool inFront(DecorationLevel level) {
    return level == DecorationLevel::inFront || level == DecorationLevel::inFrontInput;
}

bool hasShapeExtension(xcb_connection_t* c) {
    // A request of an extension the server lacks would close the connection.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    return shape != nullptr && shape->present;
}

// Hints for a window of ours that the window manager keeps in a layer, on every desktop, out of
// the taskbar and the pager. Set before the window is mapped; the manager reads them then.
void setManagedHints(std::uint32_t window, DecorationLevel level) {
    xcb_connection_t* c = x11::connection();
    if (!c || !window) return;
    const std::uint32_t states[] = {x11::atom(inFront(level) ? "_NET_WM_STATE_ABOVE" : "_NET_WM_STATE_BELOW"),
                                    x11::atom("_NET_WM_STATE_STICKY"), x11::atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                    x11::atom("_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, x11::atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 4, states);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, x11::atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    // Compositors that draw shadows leave them off such windows.
    const std::uint32_t none = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, x11::atom("_COMPTON_SHADOW"), XCB_ATOM_CARDINAL, 32, 1,
                        &none);
    xcb_flush(c);
}

// Moves a mapped window between the keep-below and keep-above layers.
void changeLayer(std::uint32_t window, DecorationLevel level) {
    if (!x11::connection() || !window) return;
    const std::uint32_t state = x11::atom("_NET_WM_STATE");
    const std::uint32_t above = x11::atom("_NET_WM_STATE_ABOVE");
    const std::uint32_t below = x11::atom("_NET_WM_STATE_BELOW");
    // Source indication 2: a pager-like request, which managers honour without second thoughts.
    x11::sendRootMessage(window, state, netWmStateRemove, inFront(level) ? below : above, 0, 2);
    x11::sendRootMessage(window, state, netWmStateAdd, inFront(level) ? above : below, 0, 2);
}

// The window's input shape: the rectangles (window coordinates, device pixels); none takes nothing.
void setInputShape(std::uint32_t window, const std::vector<xcb_rectangle_t>& rects) {
    xcb_connection_t* c = x11::connection();
    if (!c || !window || !hasShapeExtension(c)) return;
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                         static_cast<std::uint32_t>(rects.size()), rects.data());
    xcb_flush(c);
}

QRect toolkitRect(const Rect& root, double scale) {
    // Root coordinates are device pixels; the toolkit counts its own units from the same origin.
    const double s = scale > 0 ? scale : 1;
    const int x = static_cast<int>(clampToInteger(std::floor(root.minX()), -1'000'000, 1'000'000));
    const int y = static_cast<int>(clampToInteger(std::floor(root.minY()), -1'000'000, 1'000'000));
    const int right = static_cast<int>(clampToInteger(std::ceil(root.maxX()), -1'000'000, 1'000'000));
    const int bottom = static_cast<int>(clampToInteger(std::ceil(root.maxY()), -1'000'000, 1'000'000));
    return {x, y, std::max(1, static_cast<int>(std::ceil((right - x) / s))),
            std::max(1, static_cast<int>(std::ceil((bottom - y) / s)))};
}

// ------------------------------------------------------------------------------------------------
// Background windows

class BackgroundWidget final : public QWidget {
public:
    BackgroundWidget(const SnowScene& scene, const Rect& worldFrame)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                               Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint),
          canvas_(scene, worldFrame) {
        canvas_.decorationsOnly = true;
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_X11DoNotAcceptFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("decoration-window"));
        setWindowTitle(QStringLiteral("Quillmere Decorations"));
    }

    // Repaints while the layer shows anything, and once more when it has just emptied.
    void markChanges() {
        const bool content = hasContent();
        if (content || drewContent_) update();
        drewContent_ = content;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        canvas_.draw(&painter, Size{double(width()), double(height())});
    }

private:
    bool hasContent() const {
        const SnowScene& scene = canvas_.scene();
        const HolidayCompanions& companions = scene.companions();
        if (companions.yeti() || companions.visitors() || companions.train()) return true;
        const DecorationScene& decorations = scene.decorations();
        return std::any_of(decorations.items().begin(), decorations.items().end(), [&](const DecorationItem& i) {
            return !i.windowID && !decorations.inputRenderedIDs.contains(i.id);
        });
    }

    SnowCanvas canvas_;
    bool drewContent_ = true;
};

class QtDecorationBackground final : public DecorationBackground {
public:
    QtDecorationBackground(const ScreenInfo& screen, const ScreenLayout& layout, const SnowScene& scene, double opacity,
                           DecorationLevel level)
        : widget_(new BackgroundWidget(scene, screen.frame)) {
        const Rect placed = toolkitRectFromRoot(layout.toRoot(screen.frame), screen, layout);
        if (QScreen* s = toolkitScreenFor(screen)) widget_->setScreen(s);
        widget_->setGeometry(QRect(static_cast<int>(clampToInteger(placed.minX(), -1'000'000, 1'000'000)),
                                   static_cast<int>(clampToInteger(placed.minY(), -1'000'000, 1'000'000)),
                                   static_cast<int>(clampToInteger(placed.width(), 1, 1'000'000)),
                                   static_cast<int>(clampToInteger(placed.height(), 1, 1'000'000))));
        widget_->setWindowOpacity(opacity);
        if (!createWithAlphaVisual(*widget_)) return;  // opaque, it would paint over the desktop
        setManagedHints(id(), level);
        setInputShape(id(), {});
        widget_->show();
    }
    ~QtDecorationBackground() override {
        widget_->hide();
        widget_->deleteLater();
    }
    void setOpacity(double opacity) override { widget_->setWindowOpacity(opacity); }
    void setLevel(DecorationLevel level) override { changeLayer(id(), level); }
    void setNeedsDisplay() override { widget_->markChanges(); }

private:
    std::uint32_t id() const {
        return widget_->testAttribute(Qt::WA_WState_Created) ? static_cast<std::uint32_t>(widget_->winId()) : 0;
    }
    BackgroundWidget* widget_;
};

// ------------------------------------------------------------------------------------------------
// Edit panels

class PanelWidget final : public QWidget {
public:
    PanelWidget(DecorationPanel::Role role, const QString& accessibleName, DecorationPanel::Handlers handlers)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
          handlers_(std::move(handlers)) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::ClickFocus);
        setCursor(Qt::OpenHandCursor);
        setAccessibleName(accessibleName);
        setObjectName(role == DecorationPanel::Role::snowman ? QStringLiteral("snowman-panel")
                                                             : QStringLiteral("decoration-panel"));
        setWindowTitle(role == DecorationPanel::Role::snowman ? QStringLiteral("Quillmere Snowman")
                                                              : QStringLiteral("Quillmere Decoration"));
    }

    // The handle has gone: nothing is called any more, and the window goes once the event that
    // may be running in it has returned.
    void detach() {
        detached_ = true;
        hide();
        deleteLater();
    }

    void setPicture(const DecorationPanelPicture& picture, double scale) {
        picture_ = picture;
        scale_ = scale;
        std::vector<xcb_rectangle_t> shape;
        const Rect& frame = picture.worldFrame;
        for (const Rect& r : picture.inputArea) {
            const auto x0 = static_cast<std::int64_t>(std::floor((r.minX() - frame.minX()) * scale));
            const auto y0 = static_cast<std::int64_t>(std::floor((r.minY() - frame.minY()) * scale));
            const auto x1 = static_cast<std::int64_t>(std::ceil((r.maxX() - frame.minX()) * scale));
            const auto y1 = static_cast<std::int64_t>(std::ceil((r.maxY() - frame.minY()) * scale));
            if (x1 <= x0 || y1 <= y0) continue;
            shape.push_back(xcb_rectangle_t{static_cast<std::int16_t>(std::clamp<std::int64_t>(x0, -32768, 32767)),
                                            static_cast<std::int16_t>(std::clamp<std::int64_t>(y0, -32768, 32767)),
                                            static_cast<std::uint16_t>(std::min<std::int64_t>(x1 - x0, 65535)),
                                            static_cast<std::uint16_t>(std::min<std::int64_t>(y1 - y0, 65535))});
        }
        if (!shape_ || !sameShape(*shape_, shape)) {
            shape_ = shape;
            if (testAttribute(Qt::WA_WState_Created)) setInputShape(static_cast<std::uint32_t>(winId()), shape);
        }
        update();
    }

    void createNative(DecorationLevel level) {
        if (testAttribute(Qt::WA_WState_Created)) return;
        createWithAlphaVisual(*this);
        setManagedHints(static_cast<std::uint32_t>(winId()), level);
        if (shape_) setInputShape(static_cast<std::uint32_t>(winId()), *shape_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!picture_) return;
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.scale(1 / scale_, 1 / scale_);
        GraphicsContext context(painter);
        GraphicsContext::StateGuard guard(context);
        const Rect& R = picture_->worldFrame;
        context.translate(-R.minX(), -R.minY());
        if (picture_->item) {
            DecorationArtwork::draw(*picture_->item, picture_->anchor, picture_->time, picture_->wind,
                                    picture_->animated, picture_->globeTime, picture_->selected, context);
        } else if (picture_->stack) {
            SnowArtwork::drawStack(*picture_->stack, picture_->anchor, picture_->time, picture_->wind,
                                   picture_->animated, context);
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || detached_) return QWidget::mousePressEvent(event);
        // The toolkit sends a double click's second press as a press too: told apart here, so
        // that it activates instead of pressing again. A third click starts over.
        const auto* hints = QGuiApplication::styleHints();
        const QPointF global = event->globalPosition();
        const bool second =
            lastPress_ && !lastWasDouble_ &&
            event->timestamp() - lastPressTime_ < static_cast<quint64>(hints->mouseDoubleClickInterval()) &&
            (global - *lastPress_).manhattanLength() <= hints->mouseDoubleClickDistance();
        lastPress_ = global;
        lastPressTime_ = event->timestamp();
        lastWasDouble_ = second;
        if (second) {
            if (handlers_.activated) handlers_.activated();
            return;
        }
        // Keys go to the decoration pressed last; the window manager raises nothing else.
        activateWindow();
        setFocus(Qt::MouseFocusReason);
        if (handlers_.down) handlers_.down(root(global));
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent* event) override {
        if (detached_ || !(event->buttons() & Qt::LeftButton)) return;
        if (handlers_.dragged) handlers_.dragged(root(event->globalPosition()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (detached_ || event->button() != Qt::LeftButton) return;
        if (handlers_.ended) handlers_.ended();
    }
    void contextMenuEvent(QContextMenuEvent* event) override {
        if (detached_ || !handlers_.contextMenu) return;
        const auto entries = handlers_.contextMenu();
        if (entries.empty()) return QWidget::contextMenuEvent(event);
        // Not modal: a nested event loop would run the frames, which may close this panel.
        auto* menu = new QMenu;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const auto& entry : entries) {
            QObject::connect(menu->addAction(QString::fromStdString(entry.title)), &QAction::triggered, menu,
                             [action = entry.action] {
                                 if (action) action();
                             });
        }
        menu->popup(event->globalPos());
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (detached_ || !handlers_.key) return;
        std::optional<DecorationPanel::Key> key;
        switch (event->key()) {
            case Qt::Key_Escape:
                key = DecorationPanel::Key::escape;
                break;
            case Qt::Key_Backspace:
                key = DecorationPanel::Key::deleteBackward;
                break;
            case Qt::Key_Delete:
                key = DecorationPanel::Key::deleteForward;
                break;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                key = DecorationPanel::Key::tab;
                break;
            case Qt::Key_Left:
                key = DecorationPanel::Key::left;
                break;
            case Qt::Key_Right:
                key = DecorationPanel::Key::right;
                break;
            case Qt::Key_Down:
                key = DecorationPanel::Key::down;
                break;
            case Qt::Key_Up:
                key = DecorationPanel::Key::up;
                break;
            default:
                break;
        }
        if (key) handlers_.key(*key);
    }
    // Tab is a key of the panel, not a move of the focus.
    bool focusNextPrevChild(bool) override { return false; }

private:
    static Point root(QPointF global) { return rootPointFromToolkit(global.x(), global.y()); }
    static bool sameShape(const std::vector<xcb_rectangle_t>& a, const std::vector<xcb_rectangle_t>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const xcb_rectangle_t& x, const xcb_rectangle_t& y) {
                              return x.x == y.x && x.y == y.y && x.width == y.width && x.height == y.height;
                          });
    }

    DecorationPanel::Handlers handlers_;
    std::optional<DecorationPanelPicture> picture_;
    std::optional<std::vector<xcb_rectangle_t>> shape_;
    double scale_ = 1;
    bool detached_ = false;
    std::optional<QPointF> lastPress_;
    quint64 lastPressTime_ = 0;
    bool lastWasDouble_ = false;
};

class QtDecorationPanel final : public DecorationPanel {
public:
    QtDecorationPanel(Role role, const std::string& name, Handlers handlers)
        : widget_(new PanelWidget(role, QString::fromStdString(name), std::move(handlers))) {}
    ~QtDecorationPanel() override { widget_->detach(); }

    void setLevel(DecorationLevel level) override {
        if (level_ && inFront(*level_) == inFront(level)) {
            level_ = level;
            return;
        }
        level_ = level;
        if (widget_->testAttribute(Qt::WA_WState_Created)) {
            changeLayer(static_cast<std::uint32_t>(widget_->winId()), level);
        }
    }
    void setFrame(const Rect& frame) override {
        const double scale = scaleAt(frame);
        scale_ = scale;
        widget_->setGeometry(toolkitRect(frame, scale));
    }
    bool isVisible() const override { return widget_->isVisible(); }
    void orderFront() override {
        widget_->createNative(level_.value_or(DecorationLevel::inFrontInput));
        widget_->show();
    }
    void orderOut() override { widget_->hide(); }
    void show(const DecorationPanelPicture& picture) override { widget_->setPicture(picture, scale_); }

private:
    static double scaleAt(const Rect& root) {
        const ScreenLayout layout = currentScreenLayout();
        for (const ScreenInfo& s : layout.screens) {
            if (layout.toRoot(s.frame).contains(Point{root.minX(), root.minY()})) return s.scale;
        }
        return 1;
    }
    PanelWidget* widget_;
    std::optional<DecorationLevel> level_;
    double scale_ = 1;
};

}  // namespace

std::unique_ptr<DecorationBackground> openDecorationBackground(const ScreenInfo& screen, const ScreenLayout& layout,
                                                               const SnowScene& scene, double opacity,
                                                               DecorationLevel level) {
    return std::make_unique<QtDecorationBackground>(screen, layout, scene, opacity, level);
}

std::unique_ptr<DecorationPanel> makeDecorationPanelWindow(DecorationPanel::Role role,
                                                           const std::string& accessibleName,
                                                           DecorationPanel::Handlers handlers) {
    return std::make_unique<QtDecorationPanel>(role, accessibleName, std::move(handlers));
}

}  // namespace quill
