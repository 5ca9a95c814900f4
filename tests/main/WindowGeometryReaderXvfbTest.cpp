/*
 * Runs the window reader end to end: each test starts a private Xvfb, points DISPLAY at it and
 * starts xlogo there as the window to find. A reader asks its worker thread for a read, and the
 * answer lands in latest while the main thread processes events, so the tests pump the event loop
 * instead of sleeping. Changes between reads come back by two other ways, the windows-changed
 * handler and the shared RootChangeLog. DISPLAY must name the private server before a reader is
 * made, or it would connect elsewhere.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>

#include "main/WindowGeometryWorker.h"
#include "platform/x11/XSettingsManager.h"
#include "platform/x11/XvfbServer.h"

namespace quill {
namespace {

using testing::XvfbServer;

// The real reader, worker thread and X connections against a private X server.
class WindowGeometryReaderXvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(server.start());
        if (const char* d = std::getenv("DISPLAY")) savedDisplay_ = d;
        setenv("DISPLAY", server.display().c_str(), 1);
        // Made only when the process has none. argc and argv are static because QCoreApplication
        // keeps referring to them for its whole life.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "tests";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    void TearDown() override {
        app_.reset();
        if (savedDisplay_) {
            setenv("DISPLAY", savedDisplay_->c_str(), 1);
        } else {
            unsetenv("DISPLAY");
        }
    }

    // Requests reads until one holds what pred wants, or gives up after a few seconds.
    static bool readUntil(WindowGeometryReader& reader,
                          const std::function<bool(const WindowGeometryReader::Sample&)>& pred) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 8000) {
            // Asks again on each turn, because a single read may come before the client has mapped
            // its window.
            reader.request();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (reader.latest && pred(*reader.latest)) return true;
        }
        return false;
    }

    // Null stands for both no list and a list without the window. The pointer leads into the
    // sample's own list, so it must not outlive the sample.
    static const WindowListEntry* logo(const WindowGeometryReader::Sample& s) {
        if (!s.reading.entries) return nullptr;
        for (const auto& e : *s.reading.entries) {
            if (e.ownerName == "XLogo") return &e;
        }
        return nullptr;
    }

    XvfbServer server;
    std::optional<std::string> savedDisplay_;
    std::unique_ptr<QCoreApplication> app_;
};

TEST_F(WindowGeometryReaderXvfbTest, ReturnsTheClientWindowAndThePointerInWorldSpace) {
    ASSERT_GT(server.run({"xlogo", "-geometry", "300x200+40+60"}), 0);
    ASSERT_GT(server.run({"xdotool", "mousemove", "123", "45"}), 0);

    auto onScreenReader = makeX11WindowReader(false);
    auto allReader = makeX11WindowReader(true);
    WindowGeometryReader& onScreen = *onScreenReader;
    WindowGeometryReader& all = *allReader;
    onScreen.setWorldOrigin(Point{10, 20});
    all.setWorldOrigin(Point{10, 20});
    onScreen.resume();
    all.resume();

    // The origin is subtracted from screen positions: the pointer at (123, 45) less (10, 20) is
    // (113, 25), and the window at (40, 60) becomes (30, 40).
    ASSERT_TRUE(readUntil(onScreen, [](const auto& s) { return logo(s) && s.pointer == Point{113, 25}; }));
    // No events are processed while e is in use, as a newer answer could replace latest under it.
    const WindowListEntry* e = logo(*onScreen.latest);
    EXPECT_EQ(e->bounds.origin, (Point{30, 40}));
    EXPECT_GE(e->bounds.width(), 300);
    // Up to four pixels beyond the requested size are accepted, in width and in height.
    EXPECT_LE(e->bounds.width(), 304);
    EXPECT_GE(e->bounds.height(), 200);
    EXPECT_LE(e->bounds.height(), 204);
    EXPECT_GE(onScreen.latest->reading.capturedAt, 0);
    EXPECT_LE(onScreen.latest->reading.capturedAt, systemUptime());

    // Both readers share the one worker thread.
    ASSERT_TRUE(readUntil(all, [](const auto& s) { return logo(s) != nullptr; }));

    onScreen.suspend();
    all.suspend();
    // Let answers still on their way arrive and be dropped before the server goes.
    QElapsedTimer timer;
    timer.start();
    while ((onScreen.isInFlight() || all.isInFlight()) && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Suspending leaves no sample behind, and an answer that came later must not have set one.
    EXPECT_FALSE(onScreen.latest);
}

// Between reads the worker listens: a window moving is reported without a read, once, and the next
// read sees it; that read's changed list is reported too.
TEST_F(WindowGeometryReaderXvfbTest, AWindowMovedBetweenReadsIsReportedWithoutARead) {
    ASSERT_GT(server.run({"xlogo", "-geometry", "300x200+40+60"}), 0);
    int changes = 0;
    WindowGeometryWorker::setWindowsChangedHandler([&] { ++changes; });
    auto made = makeX11WindowReader(false, [] { return Point{}; });
    WindowGeometryReader& reader = *made;
    reader.resume();
    ASSERT_TRUE(readUntil(reader, [](const auto& s) { return logo(s) != nullptr; }));
    const auto quiet = [&](int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    // The reads asked for so far answer, and whatever the start-up reported has been read.
    quiet(200);
    // A report is given once until the next read, so this read is needed to let the move below be
    // reported; the count starts from zero only after it.
    reader.request();
    quiet(200);
    changes = 0;
    quiet(300);
    EXPECT_EQ(changes, 0) << "nothing moved";

    const pid_t move = server.run({"xdotool", "search", "--class", "XLogo", "windowmove", "%@", "200", "300"});
    ASSERT_GT(move, 0);
    // Waits for xdotool to finish, so the window has been told to move before the wait for the
    // report begins.
    ASSERT_TRUE(server.waitClient(move));
    QElapsedTimer timer;
    timer.start();
    while (changes == 0 && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(changes, 1);
    quiet(200);
    EXPECT_EQ(changes, 1) << "told once until the next read";

    reader.request();
    timer.restart();
    while (reader.isInFlight() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(reader.latest && logo(*reader.latest));
    // The origin stays at zero here, so the bounds are the very numbers given to windowmove.
    EXPECT_EQ(logo(*reader.latest)->bounds.origin, (Point{200, 300}));
    // One for the move and one for the read that found a changed list.
    EXPECT_EQ(changes, 2) << "the read's list differs from the one before";
    // The handler refers to the local changes, so it must be gone before that variable is.
    WindowGeometryWorker::setWindowsChangedHandler(nullptr);
}

// The reads' connection is the one watch of the root: from the start, without a read, it hands the
// stacking and the desktop settings changing to the main thread, each kind by itself.
TEST_F(WindowGeometryReaderXvfbTest, TheWatchHandsStackingAndSettingsChangesToTheMainThread) {
    RootChangeLog& log = RootChangeLog::shared();
    // Neither resume nor request follows: making the reader must be enough to start the watch.
    auto made = makeX11WindowReader(false, [] { return Point{}; });
    const auto processFor = [](int ms) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    const auto processUntil = [](const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    };
    ASSERT_TRUE(processUntil([&] { return log.watching(); }));
    // Lets changes from the start-up settle, so the generations taken next are a steady baseline.
    processFor(200);
    auto stacking = log.generation(RootChange::stacking);
    auto settings = log.generation(RootChange::settings);
    processFor(1200);
    EXPECT_EQ(log.generation(RootChange::stacking), stacking) << "nothing changed, also not after a second";
    EXPECT_EQ(log.generation(RootChange::settings), settings);

    ASSERT_GT(server.run({"xlogo", "-geometry", "300x200+40+60"}), 0);
    // Greater rather than exactly one more, since one new window may change the stacking several
    // times.
    EXPECT_TRUE(processUntil([&] { return log.generation(RootChange::stacking) > stacking; }));
    processFor(300);
    EXPECT_EQ(log.generation(RootChange::settings), settings) << "a window is no setting";

    testing::XSettingsManager manager(server.display());
    ASSERT_TRUE(manager.start(1));
    EXPECT_TRUE(processUntil([&] { return log.generation(RootChange::settings) > settings; })) << "a new manager";
    processFor(300);
    // Both are taken anew: xlogo has raised the stacking count since the first baseline, and the
    // new manager the settings count.
    stacking = log.generation(RootChange::stacking);
    settings = log.generation(RootChange::settings);
    manager.set(0);
    EXPECT_TRUE(processUntil([&] { return log.generation(RootChange::settings) > settings; }))
        << "the new manager's settings are watched";
    processFor(300);
    EXPECT_EQ(log.generation(RootChange::stacking), stacking) << "a setting is no stacking";
    settings = log.generation(RootChange::settings);
    manager.stop();
    EXPECT_TRUE(processUntil([&] { return log.generation(RootChange::settings) > settings; })) << "the manager gone";

    // Checked without processing events, so destroying the reader must itself have ended the
    // watch.
    made.reset();
    EXPECT_FALSE(log.watching());
}

TEST_F(WindowGeometryReaderXvfbTest, KeepsAnsweringWhenTheConnectionBreaksOrTheServerGoes) {
    ASSERT_GT(server.run({"xlogo", "-geometry", "100x100+5+5"}), 0);
    auto made = makeX11WindowReader(false, [] { return Point{}; });
    WindowGeometryReader& reader = *made;
    reader.resume();
    ASSERT_TRUE(readUntil(reader, [](const auto& s) { return logo(s) != nullptr; }));

    if (!server.restart()) GTEST_SKIP() << "the display number was taken during the restart";
    // The first xlogo went with the old server, so the new one needs its own.
    ASSERT_GT(server.run({"xlogo", "-geometry", "100x100+5+5"}), 0);
    EXPECT_TRUE(readUntil(reader, [](const auto& s) { return logo(s) != nullptr; }))
        << "the reads after a broken connection connect anew";

    server.stopServer();
    // A sample still has to arrive here; what is missing is its list.
    EXPECT_TRUE(readUntil(reader, [](const auto& s) { return !s.reading.entries.has_value(); }))
        << "without a server every read still completes, without a list";
    QElapsedTimer timer;
    timer.start();
    while (reader.isInFlight() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(reader.isInFlight());
}

}  // namespace
}  // namespace quill
