#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/x11/X11WindowList.h"
#include "platform/x11/XvfbServer.h"

namespace quill {
namespace {

using testing::XvfbServer;

class X11WindowListTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server.start());
    }

    // Polls until pred holds for a read; std::nullopt when it never does within a few seconds.
    std::optional<std::vector<WindowListEntry>> readUntil(
        X11WindowList& list, WindowListScope scope,
        const std::function<bool(const std::vector<WindowListEntry>&)>& pred, Point origin = {0, 0}) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < deadline) {
            auto entries = list.read(scope, origin);
            if (entries && pred(*entries)) return entries;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return std::nullopt;
    }

    static const WindowListEntry* find(const std::vector<WindowListEntry>& list, const std::string& owner) {
        for (const auto& e : list) {
            if (e.ownerName == owner) return &e;
        }
        return nullptr;
    }

    XvfbServer server;
};

TEST_F(X11WindowListTest, ReadsAClientWindowWithoutAWindowManager) {
    pid_t client = server.run({"xlogo", "-geometry", "300x200+40+60", "-name", "snowtest", "-title", "Logo"});
    ASSERT_GT(client, 0);
    X11WindowList list(server.display());
    auto hasLogo = [&](const auto& l) { return find(l, "XLogo") != nullptr; };

    auto entries = readUntil(list, WindowListScope::onScreen, hasLogo, Point{10, 20});
    ASSERT_TRUE(entries);
    const WindowListEntry* logo = find(*entries, "XLogo");
    ASSERT_NE(logo, nullptr);
    // The geometry names the outer corner; the bounds are in world space (origin 10, 20).
    EXPECT_EQ(logo->bounds.minX(), 30);
    EXPECT_EQ(logo->bounds.minY(), 40);
    EXPECT_GE(logo->bounds.width(), 300);
    EXPECT_LE(logo->bounds.width(), 304);
    EXPECT_GE(logo->bounds.height(), 200);
    EXPECT_LE(logo->bounds.height(), 204);
    EXPECT_EQ(logo->layer, WindowListEntry::normalLayer);
    EXPECT_EQ(logo->title, "Logo");
    EXPECT_EQ(logo->ownerPid, client);
    EXPECT_DOUBLE_EQ(logo->alpha, 1.0);

    server.stopClient(client);
    auto after = readUntil(list, WindowListScope::allWindows, [&](const auto& l) { return !hasLogo(l); });
    ASSERT_TRUE(after);
    EXPECT_FALSE(hasLogo(*after));
}

TEST_F(X11WindowListTest, UnderAWindowManagerReadsFramesStackingAndHiddenWindows) {
    if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
    ASSERT_GT(server.run({"openbox", "--sm-disable"}), 0);
    X11WindowList list(server.display());
    // Wait for the window manager before mapping clients, so both are managed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto managed = [&](const auto&) {
        auto d = list.fetch(WindowListScope::onScreen);
        return d && d->hasWindowManager;
    };
    ASSERT_TRUE(readUntil(list, WindowListScope::onScreen, managed));

    ASSERT_GT(server.run({"xlogo", "-geometry", "300x200+100+120", "-title", "Back"}), 0);
    ASSERT_TRUE(readUntil(list, WindowListScope::onScreen, [&](const auto& l) { return find(l, "XLogo"); }));
    ASSERT_GT(server.run({"xclock", "-geometry", "200x150+500+300", "-title", "Front"}), 0);
    auto entries = readUntil(list, WindowListScope::onScreen, [&](const auto& l) {
        const auto* clock = find(l, "XClock");
        const auto* logo = find(l, "XLogo");
        // Wait until the frames are on: the bounds then hold the title bars.
        return clock && logo && clock->bounds.height() > 150 && logo->bounds.height() > 200;
    });
    ASSERT_TRUE(entries);
    const auto* clock = find(*entries, "XClock");
    const auto* logo = find(*entries, "XLogo");
    ASSERT_TRUE(clock && logo);
    EXPECT_LT(clock - entries->data(), logo - entries->data()) << "front-most first";
    // The window manager puts its frame's outer corner where the client asked to be.
    EXPECT_EQ(logo->bounds.origin, (Point{100, 120}));
    EXPECT_GE(logo->bounds.width(), 300);

    // The frame's geometry as the server has it must be what the list reports.
    auto desktop = list.fetch(WindowListScope::onScreen);
    ASSERT_TRUE(desktop);
    for (const auto& w : desktop->windows) {
        if (w.window == logo->number) {
            ASSERT_TRUE(w.netFrameExtents);
            ASSERT_TRUE(w.frameRect);
            EXPECT_EQ(outerBounds(w), *w.frameRect);
        }
    }

    // Minimised: gone from the on-screen list, still in the all-windows list.
    std::string id = std::to_string(logo->number);
    pid_t minimise = server.run({"xdotool", "windowminimize", id});
    ASSERT_GT(minimise, 0);
    auto hidden = readUntil(list, WindowListScope::onScreen, [&](const auto& l) { return !find(l, "XLogo"); });
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(find(*hidden, "XLogo"));
    auto all = list.read(WindowListScope::allWindows, {0, 0});
    ASSERT_TRUE(all);
    EXPECT_TRUE(find(*all, "XLogo"));
}

TEST_F(X11WindowListTest, ABrokenConnectionFailsTheReadAndTheNextReadConnectsAgain) {
    X11WindowList list(server.display());
    ASSERT_TRUE(list.read(WindowListScope::onScreen, {0, 0}));
    int number = server.number();

    server.stopServer();
    EXPECT_FALSE(list.read(WindowListScope::onScreen, {0, 0}));
    EXPECT_FALSE(list.isConnected());

    ASSERT_TRUE(server.startOn(number));
    EXPECT_TRUE(list.read(WindowListScope::onScreen, {0, 0}));
    EXPECT_TRUE(list.isConnected());
}

}  // namespace
}  // namespace quill
