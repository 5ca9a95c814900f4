#include "main/DecorationWindows.h"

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
#include <optional>
#include <vector>

#include "decorations/art/DecorationArtwork.h"
#include "main/CanvasWindow.h"
#include "main/PanelPressArea.h"
#include "platform/core/DevicePixels.h"
#include "platform/desktop/OverlayWindow.h"
#include "platform/desktop/ToolkitScreens.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/x11/CompositorShadow.h"
#include "platform/x11/X11.h"
#include "platform/x11/X11DecorationWindows.h"
#include "platform/x11/X11RootChanges.h"
#include "settings/ui/SnowmanPopover.h"
#include "snow/SnowScene.h"
#include "snow/art/DecorationLayerArtwork.h"
#include "snow/art/SnowmanArtwork.h"

namespace quill {

namespace {

bool inFront(DecorationLevel level) {
    return level == DecorationLevel::inFront || level == DecorationLevel::inFrontInput;
}

// How often a window behind the apps looks at its place at the latest, whatever was reported.
constexpr qint64 restackInterval = 30'000;

// Our visible top-level windows: of one kind, by object name, or all of them.
std::vector<std::uint32_t> ownWindows(const char* name = nullptr) {
    std::vector<std::uint32_t> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if ((!name || w->objectName() == QLatin1String(name)) && w->isVisible() &&
            w->testAttribute(Qt::WA_WState_Created)) {
            out.push_back(static_cast<std::uint32_t>(w->winId()));
        }
    }
    return out;
}

// Puts one of our unmanaged windows where its level says (see stackingPlace). The window manager
// stacks only the windows it manages, relative to each other, so the place holds until the
// stacking changes; the callers look again after it did (see RootChangeLog), and with onlyIfMoved
// restack only a window that lost its place.
void stackAt(std::uint32_t window, DecorationLevel level, bool onlyIfMoved = false) {
    if (!window || !x11::connection()) return;
    StackingView view;
    // The panels in front go to the top whatever lies below.
    if (level != DecorationLevel::inFrontInput || onlyIfMoved) view.children = x11::rootChildren();
    if (level == DecorationLevel::inFront) view.snowWindows = ownWindows("snow-window");
    if (level == DecorationLevel::behindApps || level == DecorationLevel::behindAppsInput) {
        view.desktopWindows = x11::desktopWindows();
    }
    if (level == DecorationLevel::behindAppsInput) view.backgrounds = ownWindows("decoration-window");
    const StackPlace place = stackingPlace(window, level, view);
    if (onlyIfMoved) {
        view.ownWindows = ownWindows();
        if (alreadyPlaced(window, place, view)) return;
    }
    x11::restack(window, place);
}

// Puts one of our unmanaged windows directly above another of ours; with onlyIfMoved only when it
// is not there already.
void stackDirectlyAbove(std::uint32_t window, std::uint32_t sibling, bool onlyIfMoved = false) {
    if (!window || !sibling || !x11::connection()) return;
    const StackPlace place{sibling, StackPlace::Mode::above};
    if (onlyIfMoved) {
        StackingView view;
        view.children = x11::rootChildren();
        view.ownWindows = ownWindows();
        if (alreadyPlaced(window, place, view)) return;
    }
    x11::restack(window, place);
}

// Keeps one window's place behind the apps: looks again after the stacking changed, and now and
// then in any case.
class PlaceKeeper {
public:
    PlaceKeeper() { looked_.start(); }
    // After an explicit restack.
    void placed() {
        generation_ = RootChangeLog::shared().generation(RootChange::stacking);
        looked_.restart();
    }
    void keep(std::uint32_t window, DecorationLevel level) {
        if (due()) stackAt(window, level, true);
    }
    // Whether to look at the place now: the stacking changed, or it is time in any case.
    bool due() {
        const std::uint64_t generation = RootChangeLog::shared().generation(RootChange::stacking);
        if (generation == generation_ && looked_.elapsed() <= restackInterval) return false;
        generation_ = generation;
        looked_.restart();
        return true;
    }

private:
    std::uint64_t generation_ = 0;
    QElapsedTimer looked_;
};

QRect toolkitRect(const Rect& root, double scale) {
    // Root coordinates are device pixels; the toolkit counts its own units from the same origin.
    const double s = scale > 0 ? scale : 1;
    const PixelRect p = pixelsCovering(root);
    return {p.x, p.y, std::max(1, static_cast<int>(std::ceil(p.width / s))),
            std::max(1, static_cast<int>(std::ceil(p.height / s)))};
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
          world_(screen.frame),
          window_(makeCanvasWindow(scene, screen, layout, opacity, CanvasWindow::Layer::decorations)) {
        window_->setObjectName(QStringLiteral("decoration-window"));
        window_->setWindowTitle(QStringLiteral("Quillmere Decorations"));
        level_ = level;
        // Made now, or the frame where the first decoration shows would wait for the window, its
        // shared memory and a picture of the whole screen.
        if (hasContent()) {
            show();
        } else {
            window_->prepare();
        }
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
    // Visitors, or a desktop decoration that the layer draws on this screen.
    bool hasContent() const {
        if (!scene_.options().christmas) return false;
        const HolidayCompanions& companions = scene_.companions();
        if (companions.yeti() || companions.visitors()) return true;
        bool shown = false;
        SnowArtwork::forEachShownDecoration(scene_, true, world_,
                                            [&](const SnowArtwork::PlacedDecoration&) { shown = true; });
        return shown;
    }

    const SnowScene& scene_;
    Rect world_;  // the screen in world space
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
        DecorationPanelPicture pressed = panelPressShape(picture);
        if (!pressed_ || *pressed_ != pressed || scale != pressedScale_) {
            const std::vector<ShapeRect> shape = inputShapeRects(pressed.worldFrame, panelPressArea(pressed), scale);
            pressed_ = std::move(pressed);
            pressedScale_ = scale;
            if (shape_ != shape) {
                shape_ = shape;
                if (testAttribute(Qt::WA_WState_Created)) {
                    x11::setInputShape(static_cast<std::uint32_t>(winId()), shape);
                }
            }
        }
        update();
    }

    void createNative() {
        if (testAttribute(Qt::WA_WState_Created)) return;
        createWithAlphaVisual(*this);
        // A shadow would ring the whole transparent rectangle, not the item drawn in it.
        x11::declineCompositorShadow(static_cast<std::uint32_t>(winId()));
        if (shape_) x11::setInputShape(static_cast<std::uint32_t>(winId()), *shape_);
    }
    void setLevel(DecorationLevel level) {
        level_ = level;
        below_ = nullptr;
        if (isVisible()) restack();
    }
    // Directly above `below`, a panel of the same level, from now on; none: at the level's place.
    void stackAbove(PanelWidget* below) {
        below_ = below;
        if (isVisible()) restack();
    }
    void restack() {
        if (const auto under = belowId()) {
            stackDirectlyAbove(static_cast<std::uint32_t>(winId()), *under);
        } else {
            stackAt(static_cast<std::uint32_t>(winId()), level_);
        }
        place_.placed();
    }
    // Behind the apps the place is taken again after the stacking changed (see stackAt).
    void keepPlace() {
        if (!isVisible() || inFront(level_)) return;
        const auto window = static_cast<std::uint32_t>(winId());
        if (const auto under = belowId()) {
            if (place_.due()) stackDirectlyAbove(window, *under, true);
        } else {
            place_.keep(window, level_);
        }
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
        drawPanelPicture(*picture_, context);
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
    std::optional<std::uint32_t> belowId() const {
        if (!below_ || !below_->isVisible() || !below_->testAttribute(Qt::WA_WState_Created)) return std::nullopt;
        return static_cast<std::uint32_t>(below_->winId());
    }

    DecorationPanel::Handlers handlers_;
    DecorationLevel level_ = DecorationLevel::inFrontInput;
    QPointer<PanelWidget> below_;
    PlaceKeeper place_;
    std::optional<DecorationPanelPicture> picture_;
    std::optional<std::vector<ShapeRect>> shape_;
    double scale_ = 1;
    // What the input shape was measured from.
    std::optional<DecorationPanelPicture> pressed_;
    double pressedScale_ = 1;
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
    void orderOut() override {
        widget_->hide();
        widget_->stackAbove(nullptr);
    }
    void stackAbove(DecorationPanel* below) override {
        widget_->stackAbove(below ? static_cast<QtDecorationPanel*>(below)->widget_ : nullptr);
    }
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
        // It rises over the edit panels, which cast none: a shadow would leave it a grey box apart.
        x11::declineCompositorShadow(static_cast<std::uint32_t>(popover_->winId()));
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
