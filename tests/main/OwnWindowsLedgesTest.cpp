#include <gtest/gtest.h>

#include "desktop/DockGeometry.h"
#include "desktop/WindowLedges.h"
#include "desktop/WindowLedgesFixture.h"
#include "platform/x11/X11WindowProperties.h"

namespace quill {
namespace {

// The window list as the X11 reader builds it, turned into ledges: our own windows stay out.
using namespace testing::ledges;
using WindowLedgesTest = testing::WindowLedgesFixture;

X11WindowProperties x11Window(std::uint32_t id, Rect rect, std::uint32_t pid, std::vector<std::string> types,
                              std::vector<std::string> states = {}) {
    X11WindowProperties w;
    w.window = id;
    w.clientRect = rect;
    w.clientPid = pid;
    w.windowTypes = std::move(types);
    w.states = std::move(states);
    w.desktop = 0;
    return w;
}

TEST_F(WindowLedgesTest, OurOverlaysAndPanelsAreNeverLedgesOccludersOrTheDock) {
    const char* normal = "_NET_WM_WINDOW_TYPE_NORMAL";
    const char* dock = "_NET_WM_WINDOW_TYPE_DOCK";
    const Rect settings{250, 250, 200, 200};
    const Rect otherPanel{100, 860, 1240, 40};
    X11DesktopProperties desktop;
    desktop.hasWindowManager = true;
    desktop.currentDesktop = 0;
    // Front-most last, as the window manager stacks them.
    desktop.windows = {
        x11Window(1, back, otherPid, {normal}),
        x11Window(2, otherPanel, otherPid, {dock}),
        x11Window(3, settings, ownPid, {normal}),
        x11Window(4, {0, 780, 1440, 120}, ownPid, {dock}, {"_NET_WM_STATE_ABOVE"}),
        x11Window(5, display, ownPid, {normal}, {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"}),
        x11Window(6, {300, 250, 200, 200}, ownPid, {"_NET_WM_WINDOW_TYPE_UTILITY"}),
    };
    desktop.stackingBottomToTop = {1, 2, 3, 4, 5, 6};
    const auto entries = windowListFromProperties(desktop, WindowListScope::onScreen, {}, ownPid);
    s.options = options(true, true, false);

    // Our Settings window is an ordinary window and counts like any other.
    const auto ledges = build(entries);
    ASSERT_EQ(ledges.size(), 3u);
    EXPECT_EQ(ledges[0].id, 3u);
    EXPECT_EQ(ledges[1].id, 1u);
    EXPECT_EQ(ledges[1].occluders, std::vector<Rect>{settings});
    EXPECT_EQ(ledges[2], DockGeometry::ledge(otherPanel));

    // Left out by owner, it neither holds snow nor hides any.
    const auto withoutOurs = build(entries, ownPid);
    ASSERT_EQ(withoutOurs.size(), 2u);
    EXPECT_EQ(withoutOurs[0].id, 1u);
    EXPECT_TRUE(withoutOurs[0].occluders.empty());
    EXPECT_EQ(withoutOurs[0].visible, (std::vector<ClosedInterval>{{110, 490}}));
}

}  // namespace
}  // namespace quill
