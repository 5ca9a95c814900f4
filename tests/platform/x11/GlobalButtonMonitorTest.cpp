#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <vector>

#include "platform/x11/GlobalButtonMonitor.h"
#include "platform/x11/X11Pointer.h"
#include "platform/x11/XvfbServer.h"

namespace quill {
namespace {

using testing::XvfbServer;

class GlobalButtonMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
        if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
        ASSERT_TRUE(server.start());
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "tests";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    void TearDown() override {
        if (own_) xcb_disconnect(own_);
        app_.reset();
    }

    // A window of this very process: an ordinary one like our settings window, or a click-through
    // one like our snow windows (empty input region).
    void openOwnWindow(int x, int y, int w, int h, bool clickThrough = false) {
        if (!own_) own_ = xcb_connect(server.display().c_str(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(own_));
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(own_)).data;
        xcb_window_t window = xcb_generate_id(own_);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(own_, XCB_COPY_FROM_PARENT, window, screen->root, x, y, w, h, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT,
                          &overrideRedirect);
        if (clickThrough) {
            xcb_shape_rectangles(own_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, window, 0, 0,
                                 0, nullptr);
        }
        xcb_map_window(own_, window);
        xcb_aux_sync();
    }
    void xcb_aux_sync() { free(xcb_get_input_focus_reply(own_, xcb_get_input_focus(own_), nullptr)); }

    // Runs an xdotool command to its end while the event loop keeps turning.
    void xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_t pid = server.run(argv);
        ASSERT_GT(pid, 0);
        QElapsedTimer timer;
        timer.start();
        while (!server.reapIfExited(pid) && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        server.stopClient(pid);
    }

    void processFor(int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    bool processUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    XvfbServer server;
    xcb_connection_t* own_ = nullptr;
    std::unique_ptr<QCoreApplication> app_;
};

TEST_F(GlobalButtonMonitorTest, ReportsLeftPressAndReleaseInOtherWindowsOnly) {
    ASSERT_GT(server.run({"xlogo", "-geometry", "200x200+50+50"}), 0);
    processFor(100);  // let xlogo map its window first: our snow window must lie above it
    openOwnWindow(400, 50, 200, 200);
    openOwnWindow(0, 0, 1280, 800, true);
    std::vector<GlobalButtonEvent> events;
    GlobalButtonMonitor monitor([&](const GlobalButtonEvent& e) { events.push_back(e); }, server.display());
    ASSERT_TRUE(monitor.isRunning());
    processFor(100);  // let xlogo map its window

    xdotool({"mousemove", "120", "130", "mousedown", "1"});
    ASSERT_TRUE(processUntil([&] { return events.size() == 1; }));
    xdotool({"mousemove", "150", "140", "mouseup", "1"});
    ASSERT_TRUE(processUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[0], (GlobalButtonEvent{GlobalButtonEvent::Kind::press, Point{120, 130}}));
    EXPECT_EQ(events[1], (GlobalButtonEvent{GlobalButtonEvent::Kind::release, Point{150, 140}}));

    // Other buttons and clicks in our own window are none of its business.
    xdotool({"mousemove", "120", "130", "click", "3"});
    xdotool({"mousemove", "450", "100", "click", "1"});

    // The desktop itself counts as another application; its click comes after those above, so the
    // next two events are its own.
    xdotool({"mousemove", "900", "600", "click", "1"});
    ASSERT_TRUE(processUntil([&] { return events.size() >= 4; }));
    EXPECT_EQ(events[2], (GlobalButtonEvent{GlobalButtonEvent::Kind::press, Point{900, 600}}));
    EXPECT_EQ(events[3], (GlobalButtonEvent{GlobalButtonEvent::Kind::release, Point{900, 600}}));
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(GlobalButtonMonitorTest, FollowsTheLogicalPrimaryButtonUnderALeftHandedMapping) {
    ASSERT_GT(server.run({"xlogo", "-geometry", "200x200+50+50"}), 0);
    std::vector<GlobalButtonEvent> events;
    GlobalButtonMonitor monitor([&](const GlobalButtonEvent& e) { events.push_back(e); }, server.display());
    ASSERT_TRUE(monitor.isRunning());

    xcb_connection_t* c = xcb_connect(server.display().c_str(), nullptr);
    const std::uint8_t swapped[] = {3, 2, 1};
    free(xcb_set_pointer_mapping_reply(c, xcb_set_pointer_mapping(c, 3, swapped), nullptr));
    xcb_disconnect(c);
    processFor(100);

    // Synthetic input names logical buttons: 3 is the secondary button whatever the mapping. Each
    // step happens at a place of its own, so the events tell which step made them.
    xdotool({"mousemove", "60", "60", "mousedown", "3"});
    xdotool({"mouseup", "3"});

    // The secondary button pressed while the primary is held does not end the drag.
    xdotool({"mousemove", "100", "100", "mousedown", "1"});
    xdotool({"mousedown", "3"});
    xdotool({"mouseup", "3"});
    xdotool({"mousemove", "130", "140", "mouseup", "1"});
    ASSERT_TRUE(processUntil([&] { return events.size() >= 2; }));
    EXPECT_EQ(events[0], (GlobalButtonEvent{GlobalButtonEvent::Kind::press, Point{100, 100}}));
    EXPECT_EQ(events[1], (GlobalButtonEvent{GlobalButtonEvent::Kind::release, Point{130, 140}}));
    EXPECT_EQ(events.size(), 2u);
}

TEST(X11Pointer, ReportsLocationAndPrimaryButton) {
    if (!XvfbServer::available() || access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP();
    XvfbServer server;
    ASSERT_TRUE(server.start());
    X11Pointer pointer(server.display());
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        ASSERT_TRUE(server.waitClient(server.run(args)));
    };
    run({"mousemove", "321", "123", "mousedown", "1"});
    auto state = pointer.query();
    ASSERT_TRUE(state);
    EXPECT_EQ(*state, (PointerState{Point{321, 123}, true}));
    run({"mouseup", "1"});
    state = pointer.query();
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->leftButtonDown);

    server.stopServer();
    EXPECT_FALSE(pointer.query());
}

TEST(GlobalButtonMonitorWithoutServer, IsNotRunning) {
    GlobalButtonMonitor monitor([](const GlobalButtonEvent&) {}, ":9999");
    EXPECT_FALSE(monitor.isRunning());
}

}  // namespace
}  // namespace quill
