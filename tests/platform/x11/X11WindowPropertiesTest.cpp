/*
 * Turns window properties, filled in by hand, into window list entries and checks which windows
 * are listed, where, on which layer and under which owner. Each table row starts from the same
 * plain managed window and changes only what it is about. windowListFromProperties walks the
 * stacking order, looks up each window's properties and applies the scope, the desktop and our own
 * process id. outerBounds, which gives a window its visible rectangle, is also checked by itself.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/x11/X11WindowProperties.h"

namespace quill {
namespace {

// Must differ from the pids 77, 88 and 99 used below, or those windows would be treated as our
// own.
constexpr std::int32_t ownPid = 4242;

// A window that passes each listing test: typed normal, on desktop 0 and owned by another process.
// A row that changes one field therefore shows the effect of that field.
X11WindowProperties plainWindow(std::uint32_t id = 0x600001) {
    X11WindowProperties w;
    w.window = id;
    w.clientRect = Rect(100, 130, 400, 300);
    w.windowTypes = {"_NET_WM_WINDOW_TYPE_NORMAL"};
    w.desktop = 0;
    w.netWmPid = 77;
    w.wmClassInstance = "xlogo";
    w.wmClassName = "XLogo";
    w.netWmName = "Logo";
    return w;
}

// The window is copied into the result, so later changes to `w` do not reach it. The stacking list
// holds only ids; the properties are found through `windows`.
X11DesktopProperties desktopWith(const X11WindowProperties& w) {
    X11DesktopProperties d;
    d.hasWindowManager = true;
    d.currentDesktop = 0;
    d.stackingBottomToTop = {w.window};
    d.windows = {w};
    return d;
}

struct Listed {
    Rect bounds;
    int layer = WindowListEntry::normalLayer;
};

struct Case {
    const char* name;
    // Gets the window and the desktop, since some rows turn on the desktop's state, such as a
    // missing window manager.
    std::function<void(X11WindowProperties&, X11DesktopProperties&)> change;
    std::optional<Listed> onScreen;    // std::nullopt: not in the on-screen list
    std::optional<Listed> allWindows;  // std::nullopt: not in the all-windows list
};

// Must equal the clientRect of plainWindow, as rows that leave the geometry alone expect this
// rectangle back.
const Rect client(100, 130, 400, 300);

TEST(X11WindowProperties, TranslatesPropertiesToEntries) {
    const int normal = WindowListEntry::normalLayer;
    const int floating = WindowListEntry::floatingLayer;
    const Case cases[] = {
        {"plain normal window", [](auto&, auto&) {}, Listed{client, normal}, Listed{client, normal}},
        {"frame extents grow the client",
         [](auto& w, auto&) {
             // The order is left, right, top, bottom: x is 100 - 2 = 98, y is 130 - 28 = 102,
             // width 400 + 2 + 3 = 405 and height 300 + 28 + 4 = 332.
             w.netFrameExtents = FrameExtents{2, 3, 28, 4};
         },
         Listed{Rect(98, 102, 405, 332), normal}, Listed{Rect(98, 102, 405, 332), normal}},
        {"client-side decoration shadows shrink it",
         [](auto& w, auto&) {
             // These margins lie inside the client window, so they are taken off: x is 100 + 20, y
             // is 130 + 10, width 400 - 40 and height 300 - 40.
             w.gtkFrameExtents = FrameExtents{20, 20, 10, 30};
         },
         Listed{Rect(120, 140, 360, 260), normal}, Listed{Rect(120, 140, 360, 260), normal}},
        {"frame without published extents is the window manager's frame",
         [](auto& w, auto&) { w.frameRect = Rect(99, 110, 402, 321); }, Listed{Rect(99, 110, 402, 321), normal},
         Listed{Rect(99, 110, 402, 321), normal}},
        {"minimised window is only in the all-windows list",
         [](auto& w, auto&) {
             w.states = {"_NET_WM_STATE_HIDDEN"};
             w.mapState = MapState::unmapped;
         },
         std::nullopt, Listed{client, normal}},
        {"unviewable window is not on screen", [](auto& w, auto&) { w.mapState = MapState::unviewable; }, std::nullopt,
         Listed{client, normal}},
        {"window on another desktop", [](auto& w, auto&) { w.desktop = 1; }, std::nullopt, Listed{client, normal}},
        {"no current desktop known: on screen",
         [](auto& w, auto& d) {
             w.desktop = 3;
             // With no current desktop to compare with, desktop 3 cannot rule the window out.
             d.currentDesktop.reset();
         },
         Listed{client, normal}, Listed{client, normal}},
        {"sticky by desktop 0xFFFFFFFF",
         [](auto& w, auto& d) {
             // In the window manager hints this value means all desktops, so it must not be
             // compared with the current desktop as a number.
             w.desktop = 0xFFFFFFFF;
             d.currentDesktop = 2;
         },
         Listed{client, normal}, Listed{client, normal}},
        {"sticky by state",
         [](auto& w, auto&) {
             w.desktop = 1;
             w.states = {"_NET_WM_STATE_STICKY"};
         },
         Listed{client, normal}, Listed{client, normal}},
        {"dialog is a normal window", [](auto& w, auto&) { w.windowTypes = {"_NET_WM_WINDOW_TYPE_DIALOG"}; },
         Listed{client, normal}, Listed{client, normal}},
        {"untyped managed window is a normal window", [](auto& w, auto&) { w.windowTypes.clear(); },
         Listed{client, normal}, Listed{client, normal}},
        {"dock type is on the Dock layer", [](auto& w, auto&) { w.windowTypes = {"_NET_WM_WINDOW_TYPE_DOCK"}; },
         Listed{client, WindowListEntry::dockLayer}, Listed{client, WindowListEntry::dockLayer}},
        {"first known type wins",
         [](auto& w, auto&) {
             // An unknown type is passed over, not treated as normal. UTILITY is then the first
             // known one and gives the floating layer; NORMAL after it no longer counts.
             w.windowTypes = {"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_UTILITY",
                              "_NET_WM_WINDOW_TYPE_NORMAL"};
         },
         Listed{client, floating}, Listed{client, floating}},
        {"tooltip is a pop-up", [](auto& w, auto&) { w.windowTypes = {"_NET_WM_WINDOW_TYPE_TOOLTIP"}; },
         Listed{client, WindowListEntry::popUpLayer}, Listed{client, WindowListEntry::popUpLayer}},
        {"desktop type is never listed", [](auto& w, auto&) { w.windowTypes = {"_NET_WM_WINDOW_TYPE_DESKTOP"}; },
         std::nullopt, std::nullopt},
        {"our own ordinary window is a normal window", [](auto& w, auto&) { w.netWmPid = ownPid; },
         Listed{client, normal}, Listed{client, normal}},
        {"our own keep-above overlay is not",
         [](auto& w, auto&) {
             // For our own process a state such as ABOVE, BELOW or SKIP_TASKBAR moves the window
             // off the normal layer.
             w.netWmPid = ownPid;
             w.states = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY"};
         },
         Listed{client, floating}, Listed{client, floating}},
        {"our own keep-below window is not",
         [](auto& w, auto&) {
             // Here only the server's pid marks the window as ours, as netWmPid is still 77.
             w.clientPid = ownPid;
             w.states = {"_NET_WM_STATE_BELOW"};
         },
         Listed{client, floating}, Listed{client, floating}},
        {"our own taskbar-less window is not",
         [](auto& w, auto&) {
             w.netWmPid = ownPid;
             w.states = {"_NET_WM_STATE_SKIP_TASKBAR"};
         },
         Listed{client, floating}, Listed{client, floating}},
        {"our own panel is never a Dock candidate",
         [](auto& w, auto&) {
             w.netWmPid = ownPid;
             // The same type from another process gives the Dock layer; ours must not be mistaken
             // for the desktop's dock.
             w.windowTypes = {"_NET_WM_WINDOW_TYPE_DOCK"};
         },
         Listed{client, floating}, Listed{client, floating}},
        {"the server's pid wins over a forged _NET_WM_PID",
         [](auto& w, auto&) {
             w.netWmPid = ownPid;
             // The property claims our pid but the server says 99, so the window is foreign and
             // ABOVE leaves it on the normal layer.
             w.clientPid = 99;
             w.states = {"_NET_WM_STATE_ABOVE"};
         },
         Listed{client, normal}, Listed{client, normal}},
        {"input-only window", [](auto& w, auto&) { w.inputOnly = true; }, std::nullopt, std::nullopt},
        {"unmanaged window under a window manager", [](auto& w, auto&) { w.overrideRedirect = true; }, std::nullopt,
         std::nullopt},
        {"no window manager: mapped top-level", [](auto&, auto& d) { d.hasWindowManager = false; },
         Listed{client, normal}, Listed{client, normal}},
        {"no window manager: unmapped top-level is withdrawn",
         [](auto& w, auto& d) {
             d.hasWindowManager = false;
             // Under a window manager an unmapped window may be minimised and stays in the
             // all-windows list. Without one, unmapped means withdrawn, so both lists leave it
             // out.
             w.mapState = MapState::unmapped;
         },
         std::nullopt, std::nullopt},
        {"no window manager: unmanaged window is a pop-up",
         [](auto& w, auto& d) {
             d.hasWindowManager = false;
             w.overrideRedirect = true;
             // With no type left, overrideRedirect alone has to yield the pop-up layer.
             w.windowTypes.clear();
         },
         Listed{client, WindowListEntry::popUpLayer}, Listed{client, WindowListEntry::popUpLayer}},
        {"properties missing for the listed window", [](auto&, auto& d) { d.windows.clear(); }, std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = plainWindow();
        auto d = desktopWith(w);
        c.change(w, d);
        // `d` still holds the window as it was before the change, so it is copied in again. A row
        // that emptied the list on purpose keeps it empty, leaving an id in the stacking order
        // without properties.
        if (!d.windows.empty()) d.windows = {w};
        for (auto scope : {WindowListScope::onScreen, WindowListScope::allWindows}) {
            const auto& expected = scope == WindowListScope::onScreen ? c.onScreen : c.allWindows;
            auto list = windowListFromProperties(d, scope, Point{0, 0}, ownPid);
            if (!expected) {
                // The row ends here for this scope, as the checks below read the first entry.
                EXPECT_TRUE(list.empty()) << "scope " << int(scope);
                continue;
            }
            // Stops the test when the size is wrong, since indexing an empty list would be
            // undefined.
            ASSERT_EQ(list.size(), 1u) << "scope " << int(scope);
            EXPECT_EQ(list[0].bounds, expected->bounds) << "scope " << int(scope);
            EXPECT_EQ(list[0].layer, expected->layer) << "scope " << int(scope);
            EXPECT_EQ(list[0].number, w.window);
        }
    }
}

// Each value has an order of sources: the server's pid before _NET_WM_PID, the class name before
// the instance, the newer title before the legacy one. When none is set, the pid is std::nullopt
// and the texts are empty.
TEST(X11WindowProperties, FillsOwnerTitleAndAlpha) {
    struct Row {
        const char* name;
        std::function<void(X11WindowProperties&)> change;
        std::optional<std::int32_t> pid;
        std::string owner;
        std::string title;
        double alpha;
    };
    // Pid 0x80000000 is one past the largest signed 32-bit value and would turn negative if merely
    // cast, so it counts as unknown. Opacity is a share of 0xFFFFFFFF: 0x80000000 gives just over
    // 0.5.
    const Row rows[] = {
        {"all properties", [](auto&) {}, 77, "XLogo", "Logo", 1.0},
        {"server pid preferred", [](auto& w) { w.clientPid = 88; }, 88, "XLogo", "Logo", 1.0},
        {"no pid at all", [](auto& w) { w.netWmPid.reset(); }, std::nullopt, "XLogo", "Logo", 1.0},
        {"pid beyond the signed range is unknown", [](auto& w) { w.netWmPid = 0x80000000u; }, std::nullopt, "XLogo",
         "Logo", 1.0},
        {"class instance and legacy name as fallbacks",
         [](auto& w) {
             w.wmClassName.reset();
             w.netWmName.reset();
             w.wmName = "Old name";
         },
         77, "xlogo", "Old name", 1.0},
        {"nothing named",
         [](auto& w) {
             w.wmClassName.reset();
             w.wmClassInstance.reset();
             w.netWmName.reset();
         },
         77, "", "", 1.0},
        {"transparent client", [](auto& w) { w.opacity = 0; }, 77, "XLogo", "Logo", 0.0},
        {"half opaque client", [](auto& w) { w.opacity = 0x80000000u; }, 77, "XLogo", "Logo",
         double(0x80000000u) / 0xFFFFFFFFu},
        {"the frame's opacity is what the compositor shows",
         [](auto& w) {
             w.opacity = 0xFFFFFFFFu;
             // About 0.05 of full opacity; the client's own value of 1.0 must not hide it.
             w.frameOpacity = 0x0CCCCCCCu;
         },
         77, "XLogo", "Logo", double(0x0CCCCCCCu) / 0xFFFFFFFFu},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto w = plainWindow();
        r.change(w);
        auto list = windowListFromProperties(desktopWith(w), WindowListScope::onScreen, {0, 0}, ownPid);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].ownerPid, r.pid);
        EXPECT_EQ(list[0].ownerName, r.owner);
        EXPECT_EQ(list[0].title, r.title);
        EXPECT_DOUBLE_EQ(list[0].alpha, r.alpha);
    }
}

TEST(X11WindowProperties, ListsFrontMostFirstInWorldSpace) {
    X11DesktopProperties d;
    d.hasWindowManager = true;
    d.currentDesktop = 0;
    for (std::uint32_t id : {1u, 2u, 3u}) {
        auto w = plainWindow(id);
        // Gives x values of 2010, 2020 and 2030, so each window can be told apart by its place.
        w.clientRect = Rect(2000 + id * 10, 50, 300, 200);
        d.windows.push_back(w);
    }
    d.stackingBottomToTop = {1, 2, 99, 3};  // 99 vanished before its properties were read

    // The origin is subtracted from each position: for window 3, x is 2030 - 1920 = 110 and y is
    // 50 - (-20) = 70. The result runs opposite to the stacking list.
    auto list = windowListFromProperties(d, WindowListScope::onScreen, Point{1920, -20}, ownPid);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].number, 3u);
    EXPECT_EQ(list[1].number, 2u);
    EXPECT_EQ(list[2].number, 1u);
    // The primary screen's top-left is the world origin.
    EXPECT_EQ(list[0].bounds, Rect(110, 70, 300, 200));
}

TEST(X11WindowProperties, ShadowMarginsLargerThanTheWindowLeaveAnEmptyRect) {
    auto w = plainWindow();
    // Left and right take 600 from a width of 400; the result must stop at 0 and not become -200.
    w.gtkFrameExtents = FrameExtents{300, 300, 10, 10};
    Rect r = outerBounds(w);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_GE(r.width(), 0);
}

}  // namespace
}  // namespace quill
