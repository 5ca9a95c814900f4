// The desktop stage with its real decoration windows and edit panels, in the X desktop that
// tests/e2e/test_decoration_overlay.sh starts (window manager, compositor, panel). Input comes
// from xdotool, as a user's would; pixels are read back from the screen.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>

#include "decorations/DecorationGeometry.h"
#include "decorations/DecorationLayout.h"
#include "desktop/DesktopOverlay.h"
#include "main/QtOverlayPlatform.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/ReduceMotion.h"
#include "platform/x11/X11.h"
#include "platform/x11/X11RootChanges.h"
#include "platform/x11/XSettingsManager.h"
#include "settings/ui/SnowmanPopover.h"
#include "settings/ui/SnowmanPopoverContent.h"
#include "settings/ui/SnowmanStylePalette.h"
#include "snow/SnowSceneProbe.h"

namespace quill {
namespace {

// One application serves all tests in the process and is never deleted. The argument count and
// array are static because QApplication keeps referring to them for as long as it lives.
QApplication* application() {
    static int argc = 1;
    static char name[] = "tests_e2e_decorations";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// Keeps the event loop running until the condition holds; false after `ms`.
bool waitFor(const std::function<bool()>& condition, int ms = 8000) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tried before events are processed, so one that already holds returns
    // without running the loop. Each turn waits up to 10 ms for events, which keeps the polling
    // from spinning.
    while (timer.elapsed() < ms) {
        if (condition()) return true;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // One last look, because the final turn of the loop may have made the condition true just as
    // the time ran out.
    return condition();
}

void settle(int ms) {
    // A condition that is never met uses up the whole time while events are still handled; a plain
    // sleep would freeze our own windows.
    waitFor([] { return false; }, ms);
}

// Runs a command while the event loop goes on, so that our windows answer what it does.
void run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // A failed assertion here returns from this helper alone. The calling test goes on, already
    // marked as failed.
    ASSERT_TRUE(p.waitForStarted(5000)) << program.toStdString();
    waitFor([&] { return p.state() == QProcess::NotRunning; }, 15000);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << " " << args.join(' ').toStdString();
}

void xdotool(const QStringList& args) { run(QStringLiteral("xdotool"), args); }

// Window 0 means the whole screen, so the picture includes other programs' windows and the
// compositor's work.
QImage screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// Pixels of the rectangle whose green stands out: the decorations' evergreen and wire.
int greenPixels(const QImage& image, const Rect& r) {
    int n = 0;
    // The rectangle is cut to whole pixels, with its right and bottom edges left out.
    for (int y = int(r.minY()); y < int(r.maxY()); ++y) {
        for (int x = int(r.minX()); x < int(r.maxX()); ++x) {
            // A box may hang over the edge of the screen; those pixels are skipped, so they can
            // only lower the count.
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
            const QColor c = image.pixelColor(x, y);
            // Green must lead red by more than 30 and blue by more than 10. A pixel of 40, 90, 50
            // counts; black and grey never do, since their channels are equal, so black and grey
            // windows add nothing.
            if (c.green() > c.red() + 30 && c.green() > c.blue() + 10) ++n;
        }
    }
    return n;
}

// The shown top-level window of ours with this object name, the last one listed; nullptr if none.
QWidget* shownWindow(const char* name) {
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name) && w->isVisible()) found = w;
    }
    return found;
}

// A window of ours standing in for another application's: it counts the presses it gets.
class ClientWindow : public QWidget {
public:
    // Black keeps this window out of the green count. It shows itself at once, but tests still
    // wait for it, since the window manager places it later.
    explicit ClientWindow(const QRect& geometry) {
        setWindowTitle(QStringLiteral("client"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::black);
        setPalette(p);
        setGeometry(geometry);
        show();
    }
    int presses = 0;

protected:
    // The press is counted and not passed on, so presses equals the clicks that got through to
    // this window.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Gives each test its own stage on the real display, with Christmas and accumulation on and no
// falling snow, so that pixels change because of decorations and not because of flakes. Tests
// reach into the scene to place things, send input with xdotool and then wait for the result,
// because both the window manager and the stage answer with a delay.
class DecorationOverlayX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp still leads to TearDown, which is why that one checks the stage pointer.
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        application();
        options.christmas = true;
        options.accumulation = true;
        options.fallingSnow = false;
        options.intensity = 0;
        stage = std::make_unique<DesktopOverlay>(makeQtOverlayPlatform(), defaults);
        stage->update(true, false, false, options);
        // Waits for full opacity as well as for an open stage. During the fade the decorations are
        // too faint for the pixel counts.
        ASSERT_TRUE(waitFor([&] { return stage->isOpen() && stage->opacity() == 1; }));
    }
    void TearDown() override {
        if (stage) stage->update(false, false, false, options);
        stage.reset();
        // Gives the event loop time to take the windows down, so that the next test doesn't start
        // with this one's windows on the screen.
        settle(200);
    }

    DecorationScene& decorations() { return stage->scene().decorations(); }
    Uuid place(DecorationKind kind, Point at) {
        // A failed placement marks the test as failed and hands back an empty id, so the later
        // waits find no item.
        const auto id = decorations().place(kind, 0, at, stage->displays());
        EXPECT_TRUE(id);
        return id.value_or(Uuid{});
    }
    // The pointer leads into the scene's own list. Look the item up again after a change instead
    // of holding on to it.
    const DecorationItem* item(const Uuid& id) {
        for (const auto& i : decorations().items()) {
            if (i.id == id) return &i;
        }
        return nullptr;
    }
    WindowFrames frames() {
        WindowFrames out;
        // Decorations on a window are located through that window's frame, so anchor needs the
        // current frame of each ledge.
        for (const Ledge& l : stage->scene().ledges()) out.emplace(l.id, l.frame);
        return out;
    }
    Point anchor(const Uuid& id) {
        const auto* i = item(id);
        if (!i) return {};
        // An item that is gone or can't be placed gives the origin, which makes a comparison fail
        // instead of crashing.
        return decorations().position(*i, stage->displays(), frames()).value_or(Point{});
    }
    // The item must exist, since its lookup is dereferenced unchecked. The box follows the item's
    // present anchor, so take it anew after a move.
    Rect box(const Uuid& id) { return DecorationArtwork::bounds(*item(id), anchor(id)); }
    bool editing(const Uuid& id) {
        // Panels follow the switch to editing with a delay. A click sent before the id is listed
        // here would go to whatever lies beneath.
        return waitFor([&] { return decorations().inputRenderedIDs.contains(id); });
    }
    // xdotool takes whole pixels, so fractions are cut off; the two strings are x and y in that
    // order.
    static QStringList at(Point p) { return {QString::number(int(p.x)), QString::number(int(p.y))}; }
    static QStringList at(QPoint p) { return {QString::number(p.x()), QString::number(p.y())}; }

    // A finished snowman standing in the middle of a window's top edge.
    SnowStack snowmanOn(const Ledge& ledge, int id) {
        SnowStack snowman;
        snowman.id = id;
        snowman.ledge = ledge.id;
        snowman.x = ledge.frame.width() / 2;
        snowman.sizes = {18, 13, 9};
        SnowSceneProbe::stacks(stage->scene()).push_back(snowman);
        return snowman;
    }

    // Another program's window; its top edge becomes a ledge of the stage.
    std::optional<Ledge> otherWindow(QProcess& logo, const QString& geometry) {
        // The process belongs to the caller, who must keep it alive while the ledge is needed and
        // kill it at the end.
        logo.start(QStringLiteral("xlogo"), {"-title", "logo", "-bg", "black", "-fg", "gray25", "-geometry", geometry});
        if (!logo.waitForStarted(5000)) return std::nullopt;
        std::optional<Ledge> found;
        waitFor([&] {
            for (const Ledge& l : stage->scene().ledges()) {
                // Our own windows make no ledges, so a ledge that is neither Dock nor screen
                // bottom comes from another program. It is copied, because the list changes while
                // the event loop runs.
                if (!l.isDock && !l.isScreenBottom) found = l;
            }
            return found.has_value();
        });
        return found;
    }

    MemoryDefaults defaults;
    SnowOptions options;
    // Declared last, so it is destroyed before the defaults it was built with.
    std::unique_ptr<DesktopOverlay> stage;
};

TEST_F(DecorationOverlayX11Test, DecorationsShowOnTheDesktopAndOnAWindowTop) {
    const Uuid desk = place(DecorationKind::tree, {200, 500});
    const Rect deskBox = box(desk);
    EXPECT_TRUE(waitFor([&] { return greenPixels(screen(), deskBox) > 500; }));

    // Another program's window: it becomes a ledge, and a tree stands on its top edge.
    QProcess logo;
    // Black and dark grey keep this window from adding to the green count. Its size of 400 by 260
    // is ample for a ledge.
    logo.start(QStringLiteral("xlogo"),
               {"-title", "logo", "-bg", "black", "-fg", "gray25", "-geometry", "400x260+500+300"});
    ASSERT_TRUE(logo.waitForStarted(5000));
    const Ledge* ledge = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (const Ledge& l : stage->scene().ledges()) {
            if (!l.isDock && !l.isScreenBottom) ledge = &l;
        }
        return ledge != nullptr;
    }));
    const Rect top = ledge->frame;
    // The point is the middle of the top edge. Passing the ledge's id ties the tree to that
    // window, and the rectangle gives the window's area, 260 points high as requested from xlogo.
    const auto onWindow = decorations().place(DecorationKind::tree, 0, Point{top.midX(), top.minY()}, stage->displays(),
                                              ledge->id, Rect(top.minX(), top.minY(), top.width(), 260));
    ASSERT_TRUE(onWindow);
    const Rect windowBox = box(*onWindow);
    // The tree has to stand on the edge and not hang over the window; 3 points are allowed for its
    // foot.
    EXPECT_LE(windowBox.maxY(), top.minY() + 3);
    EXPECT_TRUE(waitFor([&] {
        // Both trees are counted in one picture, which proves that they are visible at the same
        // moment.
        const QImage shot = screen();
        return greenPixels(shot, windowBox) > 500 && greenPixels(shot, deskBox) > 500;
    }));
    logo.kill();
    logo.waitForFinished(2000);
}

TEST_F(DecorationOverlayX11Test, AWindowHidesADesktopDecorationOnlyWhileBehindApps) {
    const Uuid tree = place(DecorationKind::tree, {300, 450});
    const Rect b = box(tree);
    ASSERT_TRUE(waitFor([&] { return greenPixels(screen(), b) > 500; }));
    // The window surrounds the tree's box with 60 points at each side and 40 above and below, so
    // it covers the tree entirely.
    ClientWindow client(QRect(int(b.minX()) - 60, int(b.minY()) - 40, int(b.width()) + 120, int(b.height()) + 80));
    ASSERT_TRUE(waitFor([&] { return client.isVisible(); }));
    EXPECT_TRUE(waitFor([&] { return greenPixels(screen(), b) < 20; }));

    // Counted from here on: the backgrounds change layers without hiding.
    QWidget* background = shownWindow("decoration-window");
    ASSERT_TRUE(background);
    int hides = 0;
    struct Counter : QObject {
        int* n;
        explicit Counter(int* count) : n(count) {}
        // Returning false lets each event go on to the window, so counting doesn't change what
        // happens.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Hide) ++*n;
            return false;
        }
    } counter(&hides);
    background->installEventFilter(&counter);

    // The client stays where it is, so a change in the green count can only come from the
    // decorations moving above or below it.
    decorations().setInFrontOfApps(true);
    EXPECT_TRUE(waitFor([&] { return greenPixels(screen(), b) > 500; }));
    decorations().setInFrontOfApps(false);
    EXPECT_TRUE(waitFor([&] { return greenPixels(screen(), b) < 20; }));
    // A window that was hidden and shown again would pass the pixel checks as well, but it would
    // flicker; the count of hides rules that out.
    EXPECT_EQ(hides, 0);
    background->removeEventFilter(&counter);
}

TEST_F(DecorationOverlayX11Test, DecorationsBehindAppsStayOverADesktopWindow) {
    const Uuid tree = place(DecorationKind::tree, {300, 450});
    const Rect b = box(tree);
    // A file manager's desktop: a full-screen window of the desktop type, black.
    QWidget desktop;
    desktop.setAutoFillBackground(true);
    QPalette p = desktop.palette();
    p.setColor(QPalette::Window, Qt::black);
    desktop.setPalette(p);
    desktop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    xcb_connection_t* c = x11::connection();
    ASSERT_TRUE(c);
    // Asking for the id creates the X window before it is shown, so the type can be set first. A
    // window manager reads the type when the window is mapped.
    const auto id = static_cast<xcb_window_t>(desktop.winId());
    const xcb_atom_t type = x11::atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, x11::atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    // xcb buffers its requests, so the type is sent off before the window is shown.
    xcb_flush(c);
    desktop.show();
    // The pixel at 20, 20 is far from the tree. Once it is black, the full-screen window is really
    // on the screen and the next check means something.
    ASSERT_TRUE(waitFor([&] { return screen().pixelColor(20, 20) == QColor(Qt::black); }));
    // Within a little while the decorations take their place over it again.
    EXPECT_TRUE(waitFor([&] { return greenPixels(screen(), b) > 500; }, 6000));
}

TEST_F(DecorationOverlayX11Test, DraggingADecorationMovesItAndTheLayoutKeepsIt) {
    const Uuid tree = place(DecorationKind::tree, {300, 450});
    decorations().setMouseInteraction(true);
    // The drag below needs the tree's input panel to exist, or the press would go to the desktop.
    ASSERT_TRUE(editing(tree));
    settle(500);
    // Our panels and windows are no ledges.
    for (const Ledge& l : stage->scene().ledges()) EXPECT_TRUE(l.isDock || l.isScreenBottom) << l.id;
    QWidget* panel = shownWindow("decoration-panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->windowTitle(), "Quillmere Decoration");
    EXPECT_EQ(panel->accessibleName(), "Christmas Tree decoration");
    // Checks what a screen reader gets: the panel presents itself as a graphic with the
    // decoration's name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(panel)->role(), QAccessible::Graphic);
    EXPECT_EQ(panel->cursor().shape(), Qt::OpenHandCursor);
    const Point a = anchor(tree);
    // The anchor is the tree's foot, so 40 points above it is well inside the drawing.
    const Point grab{a.x, a.y - 40};
    xdotool({"mousemove", at(grab)[0], at(grab)[1]});
    xdotool({"mousedown", "1"});
    // Ten steps of 12 and 3 points add up to 120 and 30. Several small moves look like a real drag
    // to the window; one jump might not.
    for (int i = 1; i <= 10; ++i) {
        const Point p{grab.x + 12 * i, grab.y + 3 * i};
        xdotool({"mousemove", at(p)[0], at(p)[1]});
    }
    xdotool({"mouseup", "1"});
    // The tree moves by the pointer's path and keeps the 40 point distance to the grab, so its
    // foot doesn't jump to the pointer.
    EXPECT_TRUE(waitFor([&] { return anchor(tree).x == a.x + 120 && anchor(tree).y == a.y + 30; }))
        << anchor(tree).x << "," << anchor(tree).y;

    // Keys go to the decoration pressed last.
    xdotool({"key", "Right"});
    // One press of the arrow key moves it by 8 points, from 120 to 128 right of the start.
    EXPECT_TRUE(waitFor([&] { return anchor(tree).x == a.x + 128; }));
    const Uuid second = place(DecorationKind::star, {700, 450});
    // Placing the star has selected it, so the tree is selected again first. With two decorations,
    // stepping back from the first wraps round to the second.
    decorations().setSelectedID(tree);
    xdotool({"key", "shift+Tab"});
    EXPECT_TRUE(waitFor([&] { return decorations().selectedID() == second; }));

    // The stored layout holds the new place once the stage has stopped.
    const Point moved = anchor(tree);
    // The anchor was read before this stop, so the stored place is compared with what was last on
    // the screen.
    stage->update(false, false, false, options);
    const auto stored = DecorationLayout::decode(*defaults.data(DecorationScene::layoutKey));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->items.size(), 2u);
    // No window frames are passed, because a decoration on the desktop doesn't depend on any.
    EXPECT_EQ(decorations().position(stored->items[0], stage->displays(), {}), moved);
}

TEST_F(DecorationOverlayX11Test, AStringTakesClicksOnlyOnItsWire) {
    const Uuid lights = place(DecorationKind::lights, {500, 250});
    // Acts on the selected decoration, which is the one just placed: a span of 400 and a sag of
    // 60.
    decorations().stretchSelected(400, 60);
    decorations().setInFrontOfApps(true);
    const Rect b = box(lights);
    // The client lies under the whole string with 40 points to spare, so a click the string
    // doesn't take is counted there.
    ClientWindow client(QRect(int(b.minX()) - 40, int(b.minY()) - 40, int(b.width()) + 80, int(b.height()) + 80));
    ASSERT_TRUE(waitFor([&] { return client.isVisible(); }));
    decorations().setMouseInteraction(true);
    // Starting with no selection makes the later checks clear: a selected string means that the
    // click reached it.
    decorations().setSelectedID(std::nullopt);
    ASSERT_TRUE(editing(lights));
    settle(500);
    const Point a = anchor(lights);

    // Inside the string's box, under the wire near its left end: the window beneath gets it.
    const Point below{a.x - 170, a.y + 70};
    // The point must be inside the box, or the click would miss the string anyway. It is 170 of
    // the 200 points from the middle towards the end, where the wire hangs little, and 70 down
    // puts it below the wire.
    ASSERT_TRUE(b.contains(below));
    xdotool({"mousemove", at(below)[0], at(below)[1], "click", "1"});
    EXPECT_TRUE(waitFor([&] { return client.presses == 1; }));
    EXPECT_FALSE(decorations().selectedID());

    // On the wire: the string's.
    const Point wire{a.x, a.y + 60};
    xdotool({"mousemove", at(wire)[0], at(wire)[1], "click", "1"});
    // In the middle the wire hangs by the full sag of 60, which is where this click went.
    EXPECT_TRUE(waitFor([&] { return decorations().selectedID() == lights; }));
    // Still the one press from before: a click on the wire must not reach the window beneath as
    // well.
    EXPECT_EQ(client.presses, 1);

    // A right click there offers the string's menu at the pointer.
    xdotool({"click", "3"});
    QMenu* menu = nullptr;
    // The assignment inside the condition keeps the menu for the checks that follow.
    EXPECT_TRUE(waitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    if (menu) {
        QStringList titles;
        for (QAction* action : menu->actions()) titles << action->text();
        // The middle title depends on the layer: the decorations are in front of the apps here, so
        // the menu offers to put them behind.
        EXPECT_EQ(titles, (QStringList{"Duplicate", "Show Behind Apps", "Remove"}));
        // An open menu holds the mouse and keyboard, so it is closed before the stage is taken
        // down.
        menu->close();
    }
}

TEST_F(DecorationOverlayX11Test, DoubleClickShakesAGlobeAndEscapeEndsEditing) {
    const Uuid globe = place(DecorationKind::snowGlobe, {400, 450});
    decorations().setMouseInteraction(true);
    ASSERT_TRUE(editing(globe));
    settle(300);
    const Point a = anchor(globe);
    const Point p{a.x, a.y - 30};
    // Two clicks 80 ms apart come quickly enough to count as a double click.
    xdotool({"mousemove", at(p)[0], at(p)[1], "click", "--repeat", "2", "--delay", "80", "1"});
    // The globe's time rises above zero once it has been shaken.
    EXPECT_TRUE(waitFor([&] { return decorations().globeTime(globe) > 0; }));
    xdotool({"key", "Escape"});
    // Escape has to do two things: switch the interaction off and withdraw the input panels, which
    // would otherwise go on taking clicks.
    EXPECT_TRUE(waitFor([&] { return !decorations().mouseInteraction() && decorations().inputRenderedIDs.empty(); }));
}

// The desktop's animation switch reaches Reduce Motion through the stage's one watch of the root: a
// new settings manager, its settings changing and its going.
TEST_F(DecorationOverlayX11Test, ReduceMotionFollowsTheDesktopsAnimationSwitch) {
    if (std::getenv("QUILLMERE_REDUCE_MOTION")) GTEST_SKIP() << "Reduce Motion is set by the environment";
    // The root must already be watched when the manager starts, so that its arrival is noticed as
    // a change.
    ASSERT_TRUE(waitFor([] { return RootChangeLog::shared().watching(); }));
    ReduceMotion motion;
    testing::XSettingsManager manager;
    // The value is the animation switch, so its sense is reversed: 0 turns animations off and
    // Reduce Motion on, and 1 does the opposite.
    ASSERT_TRUE(manager.start(0));
    EXPECT_TRUE(waitFor([&] { return motion.isOn(); }));
    manager.set(1);
    EXPECT_TRUE(waitFor([&] { return !motion.isOn(); }));
    manager.set(0);
    EXPECT_TRUE(waitFor([&] { return motion.isOn(); }));
    manager.stop();
    // Without a manager no setting is left, and Reduce Motion falls back to off even though the
    // last value was 0.
    EXPECT_TRUE(waitFor([&] { return !motion.isOn(); }));
}

// The README's picture: QUILL_DECORATION_SHOT names the PNG to write.
TEST_F(DecorationOverlayX11Test, PictureOfDecorationsOnTheDesktopAndAWindow) {
    const char* out = std::getenv("QUILL_DECORATION_SHOT");
    if (!out) GTEST_SKIP() << "QUILL_DECORATION_SHOT not set";
    options.fallingSnow = true;
    options.intensity = 0.5;
    options.wind = 0.2;
    // The stage is already open, so the changed options take effect through another update.
    stage->update(true, false, false, options);
    QProcess logo;
    const auto ledge = otherWindow(logo, QStringLiteral("460x300+470+330"));
    ASSERT_TRUE(ledge);
    const Rect top = ledge->frame;
    const Rect window(top.minX(), top.minY(), top.width(), 300);
    // Places a decoration on the window's top edge at a given x. The area passed with it is 300
    // points high, the height asked of xlogo.
    const auto placeOn = [&](DecorationKind kind, double x) {
        decorations().place(kind, 0, Point{x, top.minY()}, stage->displays(), ledge->id, window);
    };
    place(DecorationKind::lights, {260, 120});
    // Stretching and resizing act on the selected decoration, so each must directly follow the
    // placement it belongs to.
    decorations().stretchSelected(420, 50);
    place(DecorationKind::tree, {150, 600});
    decorations().resizeSelected(1.5);
    place(DecorationKind::gift, {270, 640});
    place(DecorationKind::snowGlobe, {360, 640});
    place(DecorationKind::candyCane, {850, 150});
    placeOn(DecorationKind::wreath, top.minX() + 90);
    placeOn(DecorationKind::tree, top.midX());
    placeOn(DecorationKind::candle, top.maxX() - 90);
    // Nine seconds let the snow fall and settle, so that the picture shows some of it lying.
    settle(9000);
    ASSERT_TRUE(screen().save(QString::fromUtf8(out)));
    logo.kill();
    logo.waitForFinished(2000);
}

TEST_F(DecorationOverlayX11Test, ASnowmanIsDressedInItsPopover) {
    QProcess logo;
    const auto ledge = otherWindow(logo, QStringLiteral("400x260+300+350"));
    ASSERT_TRUE(ledge);
    // The snowman is put straight into the scene, since letting one form would take long and give
    // no fixed size. Its id is how the test finds it again.
    const SnowStack snowman = snowmanOn(*ledge, 9001);
    decorations().setMouseInteraction(true);
    QWidget* panel = nullptr;
    ASSERT_TRUE(waitFor([&] { return (panel = shownWindow("snowman-panel")) != nullptr; }));
    EXPECT_EQ(panel->windowTitle(), "Quillmere Snowman");
    EXPECT_EQ(panel->accessibleName(), "Dress Snowman");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(panel)->role(), QAccessible::Button);
    settle(300);
    const QRect area = panel->geometry();
    // Taken after the pause and before the click, so that the later picture differs by the new
    // dress and not by the panel appearing.
    const QImage before = screen().copy(area);

    xdotool({"mousemove", at(area.center())[0], at(area.center())[1], "click", "1"});
    SnowmanPopover* popover = nullptr;
    ASSERT_TRUE(waitFor([&] { return (popover = qobject_cast<SnowmanPopover*>(QApplication::activePopupWidget())); }));
    // Lets the popover finish its layout; the button positions below are read from it.
    settle(200);
    SnowmanStylePalette* palette = popover->content()->picker();
    // Clicks the fourth hat and the third scarf, which the check below expects to be the top hat
    // and the gold scarf.
    for (QAbstractButton* button : {palette->hatButtons()[3], palette->scarfButtons()[2]}) {
        const QPoint p = button->mapToGlobal(button->rect().center());
        xdotool({"mousemove", at(p)[0], at(p)[1], "click", "1"});
        settle(100);
    }
    const auto dressed = [&] {
        for (const SnowStack& s : stage->scene().stacks()) {
            // Reads the style from the scene each time, because the local snowman is a copy made
            // before dressing. If it is gone, the classic style makes the wait fail.
            if (s.id == snowman.id) return s.style;
        }
        return SnowmanStyle::classic;
    };
    EXPECT_TRUE(waitFor(
        [&] { return dressed().hat == SnowmanStyle::Hat::topHat && dressed().scarf == SnowmanStyle::Scarf::gold; }));
    // The popover stays for more choices; the snowman shows its new dress.
    EXPECT_EQ(QApplication::activePopupWidget(), popover);
    EXPECT_TRUE(waitFor([&] { return screen().copy(area) != before; }));

    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
    // The overlay must also forget which snowman it was dressing once the popover has closed.
    EXPECT_FALSE(stage->decorationOverlay().popoverSnowman());
    logo.kill();
    logo.waitForFinished(2000);
}

// Presses and drags along a path of points, as a user's mouse would.
void dragAlong(std::initializer_list<Point> path) {
    // The path needs at least one point, because the first is read unchecked. The pointer goes
    // there before the button is pressed.
    auto p = path.begin();
    xdotool({"mousemove", QString::number(int(p->x)), QString::number(int(p->y))});
    settle(150);
    xdotool({"mousedown", "1"});
    for (++p; p != path.end(); ++p) {
        xdotool({"mousemove", QString::number(int(p->x)), QString::number(int(p->y))});
        // A pause after each step gives the window a chance to handle the move by itself, as it
        // would with a hand on the mouse.
        settle(60);
    }
    xdotool({"mouseup", "1"});
    settle(200);
}

TEST_F(DecorationOverlayX11Test, APressGoesToTheStringDrawnOnTop) {
    // A delivery's long string across the top, behind the apps as delivered.
    const Rect display = stage->displays().front();
    const Uuid delivered = place(DecorationKind::lights, {display.midX(), display.minY() + 68});
    // Sets the fields directly to look like a delivered string. On a display 1000 points wide the
    // span would be 840.
    decorations().update(delivered, [&](DecorationItem& i) {
        i.delivered = true;
        i.span = 0.84 * display.width();
        i.sag = 26;
    });
    decorations().setInFrontOfApps(false);
    decorations().setMouseInteraction(true);
    ASSERT_TRUE(editing(delivered));
    settle(500);
    // One from the palette over it, its left end on the delivered string's left end.
    const double left = anchor(delivered).x - item(delivered)->span * item(delivered)->scale / 2;
    // Placed 90 points to the right of the delivered string's left end. With the drawn width of
    // 180 set next, half of it reaches back to exactly that end.
    const Uuid added = place(DecorationKind::lights, {left + 90, anchor(delivered).y});
    // The span is stored before scaling, so dividing by the scale gives 180 points on the screen.
    decorations().updateSelected([&](DecorationItem& i) { i.span = 180 / i.scale; });
    ASSERT_TRUE(editing(added));
    settle(800);
    const double deliveredSpan = item(delivered)->span;
    // Two points in from the end, so that the press surely lands on the string.
    const Point end{anchor(added).x - item(added)->span * item(added)->scale / 2 + 2, anchor(added).y};

    // The press on the shared end stretches the string drawn last, in front of the apps as well.
    dragAlong({end, {end.x - 20, end.y}, {end.x - 40, end.y}, {end.x - 60, end.y}});
    // The string grows at both ends: pulling one end out by 60 makes 180 + 2 x 60 = 300. If just
    // the pulled end moved, the width would be 240 and this would fail.
    EXPECT_TRUE(waitFor([&] { return item(added)->span * item(added)->scale > 280; }))
        << item(added)->span * item(added)->scale;
    EXPECT_EQ(decorations().selectedID(), added);
    decorations().setInFrontOfApps(true);
    settle(500);
    const Point stretched{anchor(added).x - item(added)->span * item(added)->scale / 2 + 2, anchor(added).y};
    dragAlong({stretched, {stretched.x + 20, stretched.y}, {stretched.x + 40, stretched.y}});
    // Pushing the end back in by 40 takes 80 off the 300, leaving about 220.
    EXPECT_TRUE(waitFor([&] { return item(added)->span * item(added)->scale < 260; }))
        << item(added)->span * item(added)->scale;
    EXPECT_EQ(decorations().selectedID(), added);
    // Exact equality is wanted: the string underneath must not have received any part of either
    // drag.
    EXPECT_EQ(item(delivered)->span, deliveredSpan);
}

TEST_F(DecorationOverlayX11Test, APressGoesToWhatIsDrawnUnderThePointer) {
    QProcess logo;
    const auto ledge = otherWindow(logo, QStringLiteral("400x260+300+400"));
    ASSERT_TRUE(ledge);
    const SnowStack snowman = snowmanOn(*ledge, 9002);
    // Asks the scene where the snowman's foot is, since the stack itself stores only its x along
    // the ledge.
    const auto base = stage->scene().stackBase(snowman);
    ASSERT_TRUE(base);
    // A straight string in front of the apps, across the middle of the bottom ball.
    const double wireY = base->y - 18;
    const Uuid lights = place(DecorationKind::lights, {base->x, wireY});
    // Without sag the wire has the same height all along, so wireY holds for every click on it.
    decorations().stretchSelected(300, 0);
    decorations().setInFrontOfApps(true);
    decorations().setSelectedID(std::nullopt);
    decorations().setMouseInteraction(true);
    ASSERT_TRUE(editing(lights));
    // Both input panels must be up, as the test is about which of two overlapping ones gets a
    // press.
    ASSERT_TRUE(waitFor([&] { return shownWindow("snowman-panel") != nullptr; }));
    settle(500);

    // On the wire beside the snowman, inside its panel but where only the string is drawn.
    const Point wire{base->x - 24, wireY};
    // The bottom ball has size 18, so a point 24 to the left is beside the body, while the string,
    // 150 points long on each side, still runs there.
    xdotool({"mousemove", at(wire)[0], at(wire)[1], "click", "1"});
    EXPECT_TRUE(waitFor([&] { return decorations().selectedID() == lights; }));
    // Cleared again, so that the last check can tell whether the click on the body also reached
    // the string.
    decorations().setSelectedID(std::nullopt);
    // Just above the wire on the snowman's body: the snowman's, and it opens its dress-up.
    const Point body{base->x + 2, wireY - 8};
    // Just 8 points above the wire and on the body: a small distance decides between the two
    // targets.
    xdotool({"mousemove", at(body)[0], at(body)[1], "click", "1"});
    EXPECT_TRUE(waitFor([&] { return qobject_cast<SnowmanPopover*>(QApplication::activePopupWidget()) != nullptr; }));
    EXPECT_FALSE(decorations().selectedID());
    xdotool({"key", "Escape"});
    logo.kill();
    logo.waitForFinished(2000);
}

// Our shown top-level X windows titled `title`, root coordinates: the Snow Play panels have no
// toolkit window to ask.
std::vector<QRect> shownWindowsTitled(const std::string& title) {
    std::vector<QRect> out;
    xcb_connection_t* c = x11::connection();
    if (!c) return out;
    // xcb hands back replies that the caller must free. The list of children lies inside this one,
    // so it is freed after the loop.
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, x11::rootWindow()), nullptr);
    if (!tree) return out;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    // Only direct children of the root are looked at, which is also why their geometry is already
    // in root coordinates. A window inside a window manager's frame would not be found.
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const auto name = x11::propertyBytes(children[i], XCB_ATOM_WM_NAME);
        if (std::string(name.begin(), name.end()) != title) continue;
        auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr);
        // A window may vanish between the two requests and leave a null reply. Windows that are
        // not viewable are left out, so the list turns empty when the panels are hidden.
        if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
            out.emplace_back(geometry->x, geometry->y, geometry->width, geometry->height);
        }
        std::free(attributes);
        std::free(geometry);
    }
    std::free(tree);
    return out;
}

std::vector<QRect> shownWidgets(std::initializer_list<const char*> names) {
    std::vector<QRect> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        for (const char* name : names) {
            // Hidden windows are skipped, so an empty result means that none of the named windows
            // is on the screen.
            if (w->objectName() == QLatin1String(name) && w->isVisible()) out.push_back(w->geometry());
        }
    }
    return out;
}

// Mean of the red, green and blue of a rectangle's pixels, 0...255.
double brightness(const QImage& image, const QRect& r) {
    // Clipping to the picture avoids reading pixels that don't exist; if nothing is left,
    // returning 0 avoids a division by zero.
    const QRect area = r.intersected(image.rect());
    if (area.isEmpty()) return 0;
    double sum = 0;
    // The bottom and right of a QRect are its last row and column, so the loops include them.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel of 30, 60, 90 adds 60.
            sum += (c.red() + c.green() + c.blue()) / 3.0;
        }
    }
    return sum / (area.width() * area.height());
}

// Run under a compositor that casts shadows (tests/e2e/test_input_shadows.sh): every window of
// ours that takes the mouse leaves the picture around it as it was without it.
TEST_F(DecorationOverlayX11Test, InputWindowsCastNoShadow) {
    // Without shadows the pictures with and without the windows would agree anyway, and the test
    // would prove nothing.
    if (!std::getenv("QUILL_E2E_SHADOWS")) GTEST_SKIP() << "needs a shadowing compositor";
    QProcess logo;
    const auto ledge = otherWindow(logo, QStringLiteral("500x260+300+450"));
    ASSERT_TRUE(ledge);
    SnowStack snowman;
    snowman.id = 9003;
    snowman.ledge = ledge->id;
    snowman.x = ledge->frame.width() * 0.6;
    snowman.sizes = {18, 13, 9};
    SnowStack ball = snowman;
    ball.id = 9004;
    // On a window 500 wide the ball stands at 125 and the snowman at 300, far enough apart for
    // their panels not to share bands.
    ball.x = ledge->frame.width() * 0.25;
    ball.sizes = {12};
    SnowSceneProbe::stacks(stage->scene()).push_back(snowman);
    SnowSceneProbe::stacks(stage->scene()).push_back(ball);
    place(DecorationKind::star, {200, 200});
    place(DecorationKind::lights, {600, 150});
    decorations().setInFrontOfApps(true);
    decorations().setSelectedID(std::nullopt);

    // The third argument switches Snow Play; the rest repeats what SetUp passed, so the stage
    // stays open.
    const auto play = [&](bool on) { stage->update(true, false, on, options); };
    const auto edit = [&](bool on) { decorations().setMouseInteraction(on); };
    // The popover opens from a snowman's panel, so editing is switched on first. A failed wait
    // leaves just this function, and the wait for the popover then ends the test.
    const auto dressUp = [&] {
        edit(true);
        ASSERT_TRUE(waitFor([] { return !shownWidgets({"snowman-panel"}).empty(); }));
        settle(300);
        const QPoint p = shownWidgets({"snowman-panel"}).front().center();
        xdotool({"mousemove", at(p)[0], at(p)[1], "click", "1"});
    };
    const auto popover = [] {
        QWidget* w = QApplication::activePopupWidget();
        return w && w->isVisible() ? std::vector<QRect>{w->geometry()} : std::vector<QRect>{};
    };
    // One way of showing input windows: how to start it, how to end it, and where its windows are
    // now. The last is asked again and again to see them come and go.
    struct Mode {
        const char* name;
        std::function<void()> on;
        std::function<void()> off;
        std::function<std::vector<QRect>()> windows;
    };
    const Mode modes[] = {
        {"Snow Play panels", [&] { play(true); }, [&] { play(false); },
         [] { return shownWindowsTitled("Quillmere Snow Play"); }},
        {"edit panels", [&] { edit(true); }, [&] { edit(false); },
         [] {
             return shownWidgets({"decoration-panel", "snowman-panel"});
         }},
        {"dress-up popover", dressUp,
         [&] {
             xdotool({"key", "Escape"});
         },
         popover},
    };
    // The order matters for the popover, which comes last: ending it closes just the popover, so
    // the edit panels are in both of its pictures and don't count as a difference.
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        mode.on();
        ASSERT_TRUE(waitFor([&] { return !mode.windows().empty(); }));
        settle(1000);
        // The places are kept before the mode ends, since afterwards there is no window left to
        // ask.
        const std::vector<QRect> windows = mode.windows();
        const QImage on = screen();
        mode.off();
        ASSERT_TRUE(waitFor([&] { return mode.windows().empty(); }));
        // Waits for the compositor too; a shadow may fade out after its window has gone.
        settle(1000);
        const QImage off = screen();
        for (const QRect& w : windows) {
            // Thin bands just outside each edge, where a shadow would fall.
            const QRect bands[] = {{w.left() - 8, w.top(), 6, w.height()},
                                   {w.right() + 3, w.top(), 6, w.height()},
                                   {w.left(), w.top() - 8, w.width(), 6},
                                   {w.left(), w.bottom() + 3, w.width(), 6}};
            // A window starting at x 100 gets a left band over columns 92 to 97. Two columns are
            // left out next to the window, so its own edge doesn't disturb the mean. With a mean
            // of 100 afterwards, 97 passes and 95 is taken as a shadow.
            for (const QRect& band : bands) {
                // A window at the edge of the screen has bands outside the picture, where there is
                // nothing to compare.
                if (band.intersected(on.rect()).isEmpty()) continue;
                // A shadow only darkens. The picture may lighten: powder beside a bed melts a little
                // between the two pictures.
                EXPECT_GT(brightness(on, band), brightness(off, band) - 4)
                    << "window " << w.x() << "," << w.y() << " " << w.width() << "x" << w.height() << ", band "
                    << band.x() << "," << band.y();
            }
        }
    }
    // The popover's mode switched editing on and left it on, so it is switched off here.
    edit(false);
    logo.kill();
    logo.waitForFinished(2000);
}

}  // namespace
}  // namespace quill
