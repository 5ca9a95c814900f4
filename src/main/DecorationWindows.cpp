#include "main/DecorationWindows.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "decorations/art/DecorationArtwork.h"
#include "main/CanvasWindow.h"
#include "platform/core/DevicePixels.h"
#include "platform/desktop/OverlayWindow.h"
#include "platform/desktop/ToolkitScreens.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/x11/X11.h"
#include "settings/ui/SnowmanPopover.h"
#include "snow/SnowScene.h"
#include "snow/art/SnowmanArtwork.h"

namespace quill {

namespace {

bool inFront(DecorationLevel level) {
    return level == DecorationLevel::inFront || level == DecorationLevel::inFrontInput;
}

bool hasShapeExtension(xcb_connection_t* c) {
    // A request of an extension the server lacks would close the connection.
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(c, &xcb_shape_id);
    return shape != nullptr && shape->present;
}

// The root's children, bottom to top.
std::vector<xcb_window_t> rootChildren(xcb_connection_t* c, xcb_window_t root) {
    std::vector<xcb_window_t> out;
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) return out;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    out.assign(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);
    return out;
}

// The child of the root holding the window: the window manager's frame of a managed window.
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t root) {
    for (int depth = 0; depth < 16; ++depth) {
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree) return window;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE) return window;
        window = parent;
    }
    return window;
}

// Top-level windows holding a desktop (a file manager's icons): decorations behind apps stay
// over them.
std::vector<xcb_window_t> desktopWindows(xcb_connection_t* c, xcb_window_t root) {
    std::vector<xcb_window_t> out;
    const auto list = x11::propertyBytes(root, x11::atom("_NET_CLIENT_LIST"));
    const xcb_atom_t type = x11::atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t desktop = x11::atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    for (std::size_t i = 0; i + 4 <= list.size(); i += 4) {
        xcb_window_t client = 0;
        std::memcpy(&client, list.data() + i, 4);
        const auto types = x11::propertyBytes(client, type);
        for (std::size_t j = 0; j + 4 <= types.size(); j += 4) {
            xcb_atom_t a = 0;
            std::memcpy(&a, types.data() + j, 4);
            if (a == desktop) out.push_back(topLevelOf(c, client, root));
        }
    }
    return out;
}

// How often a window behind the apps looks at its place at the latest, whatever was reported.
constexpr qint64 restackInterval = 30'000;

// Counts changes of the root's stacking: a connection of its own hears the root's children being
// mapped, moved in the stack, reparented or destroyed. A window behind the apps looks at its place
// only after the count moved, so a still desktop asks the server nothing. Main thread only.
class StackingWatch {
public:
    static StackingWatch& shared() {
        static StackingWatch watch;
        return watch;
    }

    std::uint64_t generation() {
        if (c_ && xcb_connection_has_error(c_)) {
            xcb_disconnect(c_);
            c_ = nullptr;
        }
        if (!c_ && (!retried_.isValid() || retried_.elapsed() > 1000)) connect();
        if (!c_) {
            // Nothing reports: the place is looked at every second.
            if (!ticked_.isValid() || ticked_.elapsed() > 1000) {
                ticked_.restart();
                ++generation_;
            }
            return generation_;
        }
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
            changed = true;
            std::free(event);
        }
        if (changed) ++generation_;
        return generation_;
    }

private:
    StackingWatch() = default;
    ~StackingWatch() {
        if (c_) xcb_disconnect(c_);
    }

    void connect() {
        retried_.restart();
        if (!x11::connection()) return;
        int screenNumber = 0;
        c_ = xcb_connect(nullptr, &screenNumber);
        const xcb_screen_t* screen = xcb_connection_has_error(c_) ? nullptr : x11::screenOf(c_, screenNumber);
        if (!screen) {
            xcb_disconnect(c_);
            c_ = nullptr;
            return;
        }
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
        // What happened before the watch began is unknown.
        ++generation_;
    }

    xcb_connection_t* c_ = nullptr;
    std::uint64_t generation_ = 1;
    QElapsedTimer retried_;
    QElapsedTimer ticked_;
};

// The desktop windows as of the latest stacking change: every panel behind the apps asks.
const std::vector<xcb_window_t>& recentDesktopWindows(xcb_connection_t* c, xcb_window_t root) {
    static std::optional<std::uint64_t> readAt;
    static std::vector<xcb_window_t> windows;
    const std::uint64_t generation = StackingWatch::shared().generation();
    if (readAt != generation) {
        windows = desktopWindows(c, root);
        readAt = generation;
    }
    return windows;
}

// Our visible top-level windows of one kind, by object name.
std::vector<xcb_window_t> ownWindows(const char* name) {
    std::vector<xcb_window_t> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible() && w->testAttribute(Qt::WA_WState_Created)) {
            out.push_back(static_cast<xcb_window_t>(w->winId()));
        }
    }
    return out;
}

// Every visible top-level window of ours.
std::vector<xcb_window_t> allOwnWindows() {
    std::vector<xcb_window_t> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->testAttribute(Qt::WA_WState_Created))
            out.push_back(static_cast<xcb_window_t>(w->winId()));
    }
    return out;
}

// Whether `window` already sits where a restack would put it: on the right side of the sibling (or
// at the bottom), with nothing but our own windows in between. Our windows in between count as in
// place, so two of them wanting the same place do not take turns.
bool alreadyPlaced(const std::vector<xcb_window_t>& children, xcb_window_t window, std::optional<xcb_window_t> sibling,
                   std::uint32_t mode) {
    const auto at = std::find(children.begin(), children.end(), window);
    if (at == children.end()) return false;
    auto from = children.begin();
    auto to = at;
    if (sibling) {
        const auto s = std::find(children.begin(), children.end(), *sibling);
        if (s == children.end()) return false;
        if (mode == XCB_STACK_MODE_ABOVE) {
            if (s > at) return false;
            from = s + 1;
        } else {
            if (s < at) return false;
            from = at + 1;
            to = s;
        }
    } else if (mode != XCB_STACK_MODE_BELOW) {
        from = at + 1;
        to = children.end();
    }
    const auto ours = allOwnWindows();
    return std::all_of(from, to, [&](xcb_window_t w) { return std::find(ours.begin(), ours.end(), w) != ours.end(); });
}

// Puts one of our unmanaged windows where its level says. The window manager stacks only the
// windows it manages, relative to each other, so the place holds until the stacking changes; the
// callers look again after it did (see StackingWatch), and with onlyIfMoved restack only a window
// that lost its place. Behind apps: at the bottom, or right over the highest desktop window; the
// panels over the highest background. In front: the backgrounds right under the snow, the panels
// at the top.
void stackAt(xcb_window_t window, DecorationLevel level, bool onlyIfMoved = false) {
    xcb_connection_t* c = x11::connection();
    const xcb_window_t root = x11::rootWindow();
    if (!c || !window || !root) return;
    std::optional<xcb_window_t> sibling;
    std::uint32_t mode = XCB_STACK_MODE_ABOVE;
    std::vector<xcb_window_t> children;
    if (level == DecorationLevel::inFront) {
        const auto snow = ownWindows("snow-window");
        children = rootChildren(c, root);
        for (xcb_window_t child : children) {
            if (std::find(snow.begin(), snow.end(), child) != snow.end()) {
                sibling = child;
                mode = XCB_STACK_MODE_BELOW;
                break;
            }
        }
    } else if (level == DecorationLevel::behindApps || level == DecorationLevel::behindAppsInput) {
        std::vector<xcb_window_t> under = recentDesktopWindows(c, root);
        if (level == DecorationLevel::behindAppsInput) {
            const auto backgrounds = ownWindows("decoration-window");
            under.insert(under.end(), backgrounds.begin(), backgrounds.end());
        }
        children = rootChildren(c, root);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (*it != window && std::find(under.begin(), under.end(), *it) != under.end()) {
                sibling = *it;
                break;
            }
        }
        if (!sibling) mode = XCB_STACK_MODE_BELOW;
    } else if (onlyIfMoved) {
        children = rootChildren(c, root);
    }
    if (onlyIfMoved && alreadyPlaced(children, window, sibling, mode)) return;
    if (sibling) {
        const std::uint32_t values[] = {*sibling, mode};
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    } else {
        xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    }
    xcb_flush(c);
}

// Keeps one window's place behind the apps: looks again after the stacking changed, and now and
// then in any case.
class PlaceKeeper {
public:
    PlaceKeeper() { looked_.start(); }
    // After an explicit restack.
    void placed() {
        generation_ = StackingWatch::shared().generation();
        looked_.restart();
    }
    void keep(xcb_window_t window, DecorationLevel level) {
        const std::uint64_t generation = StackingWatch::shared().generation();
        if (generation == generation_ && looked_.elapsed() <= restackInterval) return;
        generation_ = generation;
        looked_.restart();
        stackAt(window, level, true);
    }

private:
    std::uint64_t generation_ = 0;
    QElapsedTimer looked_;
};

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

// The snow windows' kind of window, drawing the decorations-only layer: only what changed is
// repainted and put. Unmapped while the layer shows nothing, so a compositor has one window less
// to draw on every frame of the snow.
class QtDecorationBackground final : public DecorationBackground {
public:
    QtDecorationBackground(const ScreenInfo& screen, const ScreenLayout& layout, const SnowScene& scene, double opacity,
                           DecorationLevel level)
        : scene_(scene),
          window_(makeCanvasWindow(scene, screen.frame, screen.scale, CanvasWindow::Layer::decorations)) {
        window_->setObjectName(QStringLiteral("decoration-window"));
        window_->setWindowTitle(QStringLiteral("Quillmere Decorations"));
        const Rect placed = toolkitRectFromRoot(layout.toRoot(screen.frame), screen, layout);
        window_->placeOn(QRect(static_cast<int>(clampToInteger(placed.minX(), -1'000'000, 1'000'000)),
                               static_cast<int>(clampToInteger(placed.minY(), -1'000'000, 1'000'000)),
                               static_cast<int>(clampToInteger(placed.width(), 1, 1'000'000)),
                               static_cast<int>(clampToInteger(placed.height(), 1, 1'000'000))),
                         toolkitScreenFor(screen));
        window_->setWindowOpacity(opacity);
        level_ = level;
        if (hasContent()) show();
    }
    ~QtDecorationBackground() override {
        if (window_) {
            window_->hide();
            window_->deleteLater();
        }
    }
    void setOpacity(double opacity) override {
        if (window_) window_->setWindowOpacity(opacity);
    }
    void setLevel(DecorationLevel level) override {
        level_ = level;
        if (!window_) return;
        stackAt(window_->nativeId(), level);
        place_.placed();
    }
    void setNeedsDisplay() override {
        if (!window_) return;
        const bool content = hasContent();
        if (content && !window_->isVisible()) {
            show();
        } else if (!content && window_->isVisible()) {
            // The picture left behind is cleared before the window shows again.
            window_->markChanges();
            window_->hide();
        }
        if (!window_->isVisible()) return;
        window_->markChanges();
        if (!inFront(level_)) place_.keep(window_->nativeId(), level_);
    }

private:
    // Shown, and stacked once it exists; it stays hidden on a screen that cannot show it.
    void show() {
        window_->present();
        if (window_->isVisible()) setLevel(level_);
    }
    // Desktop decorations not drawn by their panels, or visitors; Christmas mode shows them.
    bool hasContent() const {
        if (!scene_.options().christmas) return false;
        const HolidayCompanions& companions = scene_.companions();
        if (companions.yeti() || companions.visitors()) return true;
        const DecorationScene& decorations = scene_.decorations();
        return std::any_of(decorations.items().begin(), decorations.items().end(), [&](const DecorationItem& i) {
            return !i.windowID && !decorations.inputRenderedIDs.contains(i.id);
        });
    }

    const SnowScene& scene_;
    QPointer<CanvasWindow> window_;
    DecorationLevel level_ = DecorationLevel::behindApps;
    PlaceKeeper place_;
};

// ------------------------------------------------------------------------------------------------
// Edit panels

// Assistive tools see a decoration's panel as an image and a snowman's as a button.
QAccessibleInterface* panelAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || !widget->isWindow()) return nullptr;
    if (widget->objectName() == QLatin1String("decoration-panel")) {
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    }
    if (widget->objectName() == QLatin1String("snowman-panel"))
        return new QAccessibleWidget(widget, QAccessible::Button);
    return nullptr;
}

class PanelWidget final : public QWidget {
public:
    PanelWidget(DecorationPanel::Role role, const QString& accessibleName, DecorationPanel::Handlers handlers)
        // Unmanaged: a window manager's frame would take the clicks outside the input shape.
        : QWidget(nullptr,
                  Qt::Window | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
          handlers_(std::move(handlers)) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::ClickFocus);
        setCursor(Qt::OpenHandCursor);
        static const bool roles = (QAccessible::installFactory(panelAccessible), true);
        (void)roles;
        // Named first: the accessible interface is made, with its role, when the name is set.
        setObjectName(role == DecorationPanel::Role::snowman ? QStringLiteral("snowman-panel")
                                                             : QStringLiteral("decoration-panel"));
        setAccessibleName(accessibleName);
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

    void createNative() {
        if (testAttribute(Qt::WA_WState_Created)) return;
        createWithAlphaVisual(*this);
        if (shape_) setInputShape(static_cast<std::uint32_t>(winId()), *shape_);
    }
    void setLevel(DecorationLevel level) {
        level_ = level;
        if (isVisible()) restack();
    }
    void restack() {
        stackAt(static_cast<std::uint32_t>(winId()), level_);
        place_.placed();
    }
    // Behind the apps the place is taken again after the stacking changed (see stackAt).
    void keepPlace() {
        if (isVisible() && !inFront(level_)) place_.keep(static_cast<std::uint32_t>(winId()), level_);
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
        // Keys go to the decoration pressed last; nothing else is raised.
        activateWindow();
        setFocus(Qt::MouseFocusReason);
        if (handlers_.down) handlers_.down(root(event->globalPosition()));
    }
    // The toolkit sends a double click's second press as this event alone.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || detached_) return;
        if (handlers_.activated) handlers_.activated();
    }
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
    DecorationLevel level_ = DecorationLevel::inFrontInput;
    PlaceKeeper place_;
    std::optional<DecorationPanelPicture> picture_;
    std::optional<std::vector<xcb_rectangle_t>> shape_;
    double scale_ = 1;
    bool detached_ = false;
};

class QtDecorationPanel final : public DecorationPanel {
public:
    QtDecorationPanel(Role role, const std::string& name, Handlers handlers)
        : widget_(new PanelWidget(role, QString::fromStdString(name), std::move(handlers))) {}
    ~QtDecorationPanel() override { widget_->detach(); }

    void setLevel(DecorationLevel level) override { widget_->setLevel(level); }
    void setFrame(const Rect& frame) override {
        scale_ = scaleAt(frame);
        widget_->setGeometry(toolkitRect(frame, scale_));
    }
    bool isVisible() const override { return widget_->isVisible(); }
    void orderFront() override {
        widget_->createNative();
        widget_->show();
        widget_->restack();
    }
    void orderOut() override { widget_->hide(); }
    void show(const DecorationPanelPicture& picture) override {
        widget_->setPicture(picture, scale_);
        widget_->keepPlace();
    }

private:
    static double scaleAt(const Rect& root) {
        const ScreenLayout layout = currentScreenLayout();
        for (const ScreenInfo& s : layout.screens) {
            if (layout.toRoot(s.frame).contains(Point{root.minX(), root.minY()})) return s.scale;
        }
        return 1;
    }
    PanelWidget* widget_;
    double scale_ = 1;
};

// ------------------------------------------------------------------------------------------------
// The snowman popover

class QtSnowmanPopover final : public SnowmanPopoverWindow {
public:
    QtSnowmanPopover(const SnowmanStyle& style, const Rect& anchor, std::function<void(const SnowmanStyle&)> changed,
                     std::function<void()> closed)
        : popover_(new SnowmanPopover(style, std::move(changed))) {
        popover_->setFixedContentSize(SnowmanPopover::desktopContentSize);
        connection_ = QObject::connect(popover_, &SnowmanPopover::closed, popover_, [closed = std::move(closed)] {
            if (closed) closed();
        });
        popover_->showAt(toolkitRect(anchor, 1));
    }
    ~QtSnowmanPopover() override {
        // Also from inside the popover's own closing: it goes once that has returned.
        QObject::disconnect(connection_);
        if (popover_) {
            popover_->close();
            popover_->deleteLater();
        }
    }

private:
    QPointer<SnowmanPopover> popover_;
    QMetaObject::Connection connection_;
};

}  // namespace

std::unique_ptr<SnowmanPopoverWindow> openSnowmanPopoverWindow(const SnowmanStyle& style, const Rect& anchor,
                                                               std::function<void(const SnowmanStyle&)> changed,
                                                               std::function<void()> closed) {
    return std::make_unique<QtSnowmanPopover>(style, anchor, std::move(changed), std::move(closed));
}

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
