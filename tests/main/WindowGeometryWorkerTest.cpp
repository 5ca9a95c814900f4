#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "main/WindowGeometryWorker.h"

namespace quill {
namespace {

class WindowGeometryWorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "tests";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QCoreApplication>(argc, argv);
        }
    }
    void TearDown() override { app_.reset(); }

    // Runs the main thread's event loop until done() holds or a few seconds have passed.
    static bool processUntil(const std::function<bool()>& done) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return done();
    }

    std::unique_ptr<QCoreApplication> app_;
};

TEST_F(WindowGeometryWorkerTest, ReadsOffTheMainThreadAndAnswersOnIt) {
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> readOnMain{false};
    WindowGeometryWorker worker([&](bool allWindows, Point origin) -> std::optional<std::vector<WindowListEntry>> {
        readOnMain = std::this_thread::get_id() == mainThread;
        WindowListEntry e;
        e.number = allWindows ? 2 : 1;
        e.bounds = Rect(origin.x, origin.y, 10, 10);
        return std::vector<WindowListEntry>{e};
    });

    std::vector<WindowGeometryReading> answers;
    bool answeredOnMain = true;
    const double before = systemUptime();
    worker.submit(false, Point{3, 4}, [&](WindowGeometryReading r) {
        answeredOnMain = answeredOnMain && std::this_thread::get_id() == mainThread;
        answers.push_back(r);
    });
    worker.submit(true, Point{0, 0}, [&](WindowGeometryReading r) {
        answeredOnMain = answeredOnMain && std::this_thread::get_id() == mainThread;
        answers.push_back(r);
    });
    EXPECT_TRUE(answers.empty()) << "answers arrive through the event loop, never inside submit";
    ASSERT_TRUE(processUntil([&] { return answers.size() == 2; }));

    EXPECT_FALSE(readOnMain);
    EXPECT_TRUE(answeredOnMain);
    ASSERT_TRUE(answers[0].entries && answers[1].entries);
    EXPECT_EQ(answers[0].entries->at(0).number, 1u) << "reads run in submission order";
    EXPECT_EQ(answers[0].entries->at(0).bounds.origin, (Point{3, 4}));
    EXPECT_EQ(answers[1].entries->at(0).number, 2u);
    EXPECT_GE(answers[0].capturedAt, before);
    EXPECT_LE(answers[0].capturedAt, answers[1].capturedAt);
    EXPECT_GE(answers[0].elapsedMilliseconds, 0);
}

TEST_F(WindowGeometryWorkerTest, AReadThatThrowsStillCompletesWithoutAList) {
    WindowGeometryWorker worker(
        [](bool, Point) -> std::optional<std::vector<WindowListEntry>> { throw std::runtime_error("broken"); });
    WindowGeometryReader reader([&](auto completion) { worker.submit(false, {}, std::move(completion)); },
                                [] { return Point{}; });
    reader.resume();
    reader.request();
    ASSERT_TRUE(processUntil([&] { return !reader.isInFlight(); }));
    ASSERT_TRUE(reader.latest);
    EXPECT_FALSE(reader.latest->reading.entries);
}

TEST_F(WindowGeometryWorkerTest, DestroyingTheWorkerDropsQueuedReads) {
    std::atomic<int> reads{0};
    bool answered = false;
    {
        WindowGeometryWorker worker([&](bool, Point) -> std::optional<std::vector<WindowListEntry>> {
            ++reads;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return std::vector<WindowListEntry>{};
        });
        for (int i = 0; i < 5; ++i) worker.submit(false, {}, [&](WindowGeometryReading) { answered = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_LT(reads.load(), 5);
    EXPECT_FALSE(answered) << "answers of a destroyed worker are never delivered";
}

TEST_F(WindowGeometryWorkerTest, RestsOnceAfterReadsStopAndNotBeforeTheFirstRead) {
    std::atomic<int> reads{0};
    std::atomic<int> rests{0};
    WindowGeometryWorker worker(
        [&](bool, Point) -> std::optional<std::vector<WindowListEntry>> {
            ++reads;
            return std::vector<WindowListEntry>{};
        },
        [&] { ++rests; }, 0.02);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(rests.load(), 0) << "nothing was read, so nothing is held";

    for (int round = 1; round <= 2; ++round) {
        bool answered = false;
        worker.submit(false, {}, [&](WindowGeometryReading) { answered = true; });
        ASSERT_TRUE(processUntil([&] { return answered && rests.load() == round; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_EQ(rests.load(), round) << "one rest per pause in the reads";
    }
    EXPECT_EQ(reads.load(), 2);
}

// Between reads the worker listens on the watched descriptor: a change of the windows is passed on
// once, and only after a read; the next read listens again. Other kinds go to the change log.
TEST_F(WindowGeometryWorkerTest, AReportBetweenReadsIsPassedOnOncePerRead) {
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_NONBLOCK), 0);
    // Each byte written is one report of that kind.
    const auto report = [&](RootChange kind) {
        const char c = char(kind);
        ASSERT_EQ(::write(pipeFds[1], &c, 1), 1);
    };
    std::atomic<bool> queued{false};
    std::atomic<bool> queueDuringRead{false};
    int changes = 0;
    WindowGeometryWorker::setWindowsChangedHandler([&] { ++changes; });
    RootChangeLog& log = RootChangeLog::shared();
    {
        WindowGeometryWorker worker(
            [&](bool, Point) -> std::optional<std::vector<WindowListEntry>> {
                queued = queueDuringRead.load();
                return std::vector<WindowListEntry>{};
            },
            [] {}, 10,
            {[&] { return pipeFds[0]; },
             [&] {
                 RootChanges heard;
                 char c;
                 while (::read(pipeFds[0], &c, 1) == 1) heard.bits |= std::uint8_t(c);
                 if (queued.exchange(false)) heard |= RootChange::windows;
                 return heard;
             },
             nullptr});
        const auto settle = [] {
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        };
        ASSERT_TRUE(processUntil([&] { return log.watching(); }));
        report(RootChange::windows);
        settle();
        EXPECT_EQ(changes, 0) << "nothing was read yet";

        bool answered = false;
        worker.submit(false, {}, [&](WindowGeometryReading) { answered = true; });
        ASSERT_TRUE(processUntil([&] { return answered; }));
        report(RootChange::windows);
        ASSERT_TRUE(processUntil([&] { return changes == 1; }));
        report(RootChange::windows);
        settle();
        EXPECT_EQ(changes, 1) << "told once until the next read";

        // Reports that arrived in memory during the read count as well.
        queueDuringRead = true;
        answered = false;
        worker.submit(false, {}, [&](WindowGeometryReading) { answered = true; });
        ASSERT_TRUE(processUntil([&] { return answered && changes == 2; }));
        settle();
        EXPECT_EQ(changes, 2);

        // The stacking and the settings are passed on whenever they change, each by itself.
        const auto stacking = log.generation(RootChange::stacking);
        const auto settings = log.generation(RootChange::settings);
        report(RootChange::stacking);
        ASSERT_TRUE(processUntil([&] { return log.generation(RootChange::stacking) == stacking + 1; }));
        report(RootChange::stacking);
        ASSERT_TRUE(processUntil([&] { return log.generation(RootChange::stacking) == stacking + 2; }));
        EXPECT_EQ(log.generation(RootChange::settings), settings);
        report(RootChange::settings);
        ASSERT_TRUE(processUntil([&] { return log.generation(RootChange::settings) == settings + 1; }));
        EXPECT_EQ(log.generation(RootChange::stacking), stacking + 2);
        EXPECT_EQ(changes, 2);
    }
    EXPECT_FALSE(log.watching()) << "a worker that is gone watches nothing";
    WindowGeometryWorker::setWindowsChangedHandler(nullptr);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST_F(WindowGeometryWorkerTest, AReaderTakesThePointerFromTheGivenSourceInWorldSpace) {
    int asked = 0;
    auto reader = makeX11WindowReader(false, nullptr, [&] {
        ++asked;
        return Point{300, 200};
    });
    reader->setWorldOrigin({100, 50});
    reader->resume();
    reader->request();
    ASSERT_TRUE(processUntil([&] { return reader->latest.has_value(); }));
    EXPECT_EQ(reader->latest->pointer, (Point{200, 150}));
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace quill
