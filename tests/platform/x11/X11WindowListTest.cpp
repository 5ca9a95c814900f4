#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/x11/X11WindowList.h"
#include "platform/x11/XSettingsManager.h"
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
        std::optional<std::vector<WindowListEntry>> entries;
        while (std::chrono::steady_clock::now() < deadline) {
            entries = list.read(scope, origin);
            if (entries && pred(*entries)) return entries;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (!entries) ADD_FAILURE() << "no list";
        ADD_FAILURE() << "clients said: " << server.clientLog();
        if (auto d = list.fetch()) {
            ADD_FAILURE() << "window manager " << d->hasWindowManager << ", desktop " << d->currentDesktop.value_or(999)
                          << ", " << d->stackingBottomToTop.size() << " stacked";
            for (const auto& w : d->windows) {
                ADD_FAILURE() << "window " << w.window << " " << w.wmClassName.value_or("?") << " map "
                              << int(w.mapState) << " desktop " << w.desktop.value_or(999) << " states "
                              << w.states.size() << " override " << w.overrideRedirect;
            }
        }
        for (const auto& e : entries.value_or(std::vector<WindowListEntry>{})) {
            ADD_FAILURE() << "listed: " << e.ownerName << " " << e.title << " layer " << e.layer << " at "
                          << e.bounds.minX() << "," << e.bounds.minY() << " " << e.bounds.width() << "x"
                          << e.bounds.height();
        }
        return std::nullopt;
    }

    // Whether pred shows in a read that follows a report of the server, without waiting for the periodic
    // recheck: after each report the list is read again, until the server stays silent for seconds.
    static bool seenOnReport(X11WindowList& list,
                             const std::function<bool(const std::vector<WindowListEntry>&)>& pred) {
        for (int reports = 0; reports < 20; ++reports) {
            if (!list.takeChanges().has(RootChange::windows)) {
                pollfd report{list.reportDescriptor(), POLLIN, 0};
                if (report.fd < 0 || ::poll(&report, 1, 5000) != 1) return false;
            }
            auto entries = list.read(WindowListScope::onScreen, {0, 0});
            if (entries && pred(*entries)) return true;
        }
        return false;
    }

    // The kinds of change the watch tells within a moment, until `kind` is among them.
    static RootChanges heardSoon(X11WindowList& list, RootChange kind) {
        RootChanges heard;
        for (int i = 0; i < 30 && !heard.has(kind); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            heard |= list.takeChanges();
        }
        return heard;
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

TEST_F(X11WindowListTest, AnUnchangedDesktopIsNotAskedAgainButAMovedWindowIsSeenAtOnce) {
    ASSERT_GT(server.run({"xlogo", "-geometry", "300x200+40+60", "-name", "snowtest"}), 0);
    X11WindowList list(server.display());
    auto logoAt = [&](double x) {
        return [x](const std::vector<WindowListEntry>& l) {
            const WindowListEntry* logo = find(l, "XLogo");
            return logo && logo->bounds.minX() == x;
        };
    };
    ASSERT_TRUE(readUntil(list, WindowListScope::onScreen, logoAt(40)));
    // Once every listed window is watched and the client has settled, reads are answered without
    // the server.
    auto asked = list.serverReads();
    for (int i = 0; i < 100; ++i) {
        asked = list.serverReads();
        ASSERT_TRUE(list.read(WindowListScope::onScreen, {0, 0}));
        if (list.serverReads() == asked) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(list.read(WindowListScope::allWindows, {0, 0}));
    EXPECT_EQ(list.serverReads(), asked);

    auto d = list.fetch();
    ASSERT_TRUE(d);
    std::string logoId;
    for (const auto& w : d->windows) {
        if (w.wmClassName == "XLogo") logoId = std::to_string(w.window);
    }
    ASSERT_FALSE(logoId.empty());
    ASSERT_TRUE(server.waitClient(server.run({"xdotool", "windowmove", logoId, "400", "300"})));
    EXPECT_TRUE(seenOnReport(list, logoAt(400)));
}

TEST_F(X11WindowListTest, UnderAWindowManagerReadsFramesStackingAndHiddenWindows) {
    if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
    ASSERT_GT(server.run({"openbox", "--sm-disable"}), 0);
    X11WindowList list(server.display());
    // Wait for the window manager before mapping clients, so both are managed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    auto managed = [&](const auto&) {
        auto d = list.fetch();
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
    const std::uint32_t clockId = clock->number;
    const std::uint32_t logoId = logo->number;
    // The window manager puts its frame's outer corner where the client asked to be.
    EXPECT_EQ(logo->bounds.origin, (Point{100, 120}));
    EXPECT_GE(logo->bounds.width(), 300);

    // The frame's geometry as the server has it must be what the list reports.
    auto desktop = list.fetch();
    ASSERT_TRUE(desktop);
    for (const auto& w : desktop->windows) {
        if (w.window == logo->number) {
            ASSERT_TRUE(w.netFrameExtents);
            ASSERT_TRUE(w.frameRect);
            EXPECT_EQ(outerBounds(w), *w.frameRect);
        }
    }

    // Front-most first, following the window manager's restacking.
    auto frontMost = [&](std::uint32_t id) {
        return [id](const std::vector<WindowListEntry>& l) {
            for (const auto& e : l) {
                if (e.layer == WindowListEntry::normalLayer) return e.number == id;
            }
            return false;
        };
    };
    ASSERT_TRUE(server.waitClient(server.run({"xdotool", "windowraise", std::to_string(logoId)})));
    EXPECT_TRUE(seenOnReport(list, frontMost(logoId)));
    // The window manager moves the frame: the list follows at once.
    ASSERT_TRUE(server.waitClient(server.run({"xdotool", "windowmove", std::to_string(logoId), "600", "400"})));
    EXPECT_TRUE(seenOnReport(list, [&](const auto& l) {
        const auto* moved = find(l, "XLogo");
        return moved && moved->bounds.minX() == 600 && moved->bounds.minY() == 400;
    }));
    ASSERT_TRUE(server.waitClient(server.run({"xdotool", "windowraise", std::to_string(clockId)})));
    EXPECT_TRUE(readUntil(list, WindowListScope::onScreen, frontMost(clockId)));

    // Minimised: gone from the on-screen list, still in the all-windows list.
    ASSERT_TRUE(server.waitClient(server.run({"xdotool", "windowminimize", std::to_string(logoId)})));
    auto hidden = readUntil(list, WindowListScope::onScreen, [&](const auto& l) { return !find(l, "XLogo"); });
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(find(*hidden, "XLogo"));
    auto all = list.read(WindowListScope::allWindows, {0, 0});
    ASSERT_TRUE(all);
    EXPECT_TRUE(find(*all, "XLogo"));
}

// The connection is the application's watch of the root: between reads it tells kinds of change;
// resting stops the reports about the listed windows but not those about the root.
TEST_F(X11WindowListTest, RestingKeepsWatchingTheRootButNotTheListedWindows) {
    ASSERT_GT(server.run({"xlogo", "-geometry", "300x200+40+60", "-title", "Logo"}), 0);
    X11WindowList list(server.display());
    ASSERT_TRUE(readUntil(list, WindowListScope::onScreen, [](const auto& l) { return find(l, "XLogo"); }));
    const auto desktop = list.fetch();
    ASSERT_TRUE(desktop);
    std::string logoId;
    for (const auto& w : desktop->windows) {
        if (w.wmClassName == "XLogo") logoId = std::to_string(w.window);
    }
    ASSERT_FALSE(logoId.empty());
    // Everything the start-up reported is taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    list.read(WindowListScope::onScreen, {0, 0});
    list.takeChanges();
    const auto heardSoon = [&](RootChange kind) { return X11WindowListTest::heardSoon(list, kind); };

    ASSERT_TRUE(server.waitClient(server.run({"xdotool", "set_window", "--name", "Renamed", logoId})));
    EXPECT_EQ(heardSoon(RootChange::windows), RootChanges::of(RootChange::windows)) << "a title is no stacking";

    list.rest();
    EXPECT_FALSE(list.takeChanges().without(RootChange::windows).any()) << "a rest is no change";
    ASSERT_TRUE(server.waitClient(server.run({"xdotool", "set_window", "--name", "Again", logoId})));
    EXPECT_FALSE(heardSoon(RootChange::windows).any()) << "a listed window is not watched while resting";
    ASSERT_TRUE(server.waitClient(server.run({"xdotool", "windowmove", logoId, "400", "300"})));
    EXPECT_EQ(heardSoon(RootChange::stacking), RootChange::windows | RootChange::stacking);
    auto entries = list.read(WindowListScope::onScreen, {0, 0});
    ASSERT_TRUE(entries && find(*entries, "XLogo"));
    EXPECT_EQ(find(*entries, "XLogo")->title, "Again");
}

TEST_F(X11WindowListTest, AReplacedSettingsManagerIsNoLongerWatched) {
    // Under a window manager the managers' windows are not listed, so only the settings watch hears them.
    if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
    ASSERT_GT(server.run({"openbox", "--sm-disable"}), 0);
    testing::XSettingsManager first(server.display()), second(server.display());
    ASSERT_TRUE(first.start(1));
    X11WindowList list(server.display());
    ASSERT_TRUE(readUntil(list, WindowListScope::onScreen, [&](const auto&) {
        auto d = list.fetch();
        return d && d->hasWindowManager;
    }));

    ASSERT_TRUE(second.start(0));
    EXPECT_TRUE(heardSoon(list, RootChange::settings).has(RootChange::settings));
    // A read takes the windows' changes the new manager's window made.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    list.read(WindowListScope::onScreen, {0, 0});
    list.takeChanges();
    // The first manager's window lives on; what it publishes now is nobody's setting and no window.
    first.set(0);
    EXPECT_FALSE(heardSoon(list, RootChange::windows).any());
    second.set(1);
    EXPECT_EQ(heardSoon(list, RootChange::settings), RootChanges::of(RootChange::settings));
}

TEST_F(X11WindowListTest, ABrokenConnectionFailsTheReadAndTheNextReadConnectsAgain) {
    X11WindowList list(server.display());
    ASSERT_TRUE(list.read(WindowListScope::onScreen, {0, 0}));
    ASSERT_TRUE(list.isConnected());

    if (!server.restart()) GTEST_SKIP() << "the display number was taken during the restart";
    EXPECT_FALSE(list.read(WindowListScope::onScreen, {0, 0}));
    EXPECT_FALSE(list.isConnected());
    EXPECT_TRUE(list.read(WindowListScope::onScreen, {0, 0}));
    EXPECT_TRUE(list.isConnected());

    server.stopServer();
    EXPECT_FALSE(list.read(WindowListScope::onScreen, {0, 0}));
    EXPECT_FALSE(list.read(WindowListScope::allWindows, {0, 0}));
}

}  // namespace
}  // namespace quill
