/*
 * Plays a window geometry reader through its life by hand: it starts idle, resume begins a run,
 * request submits a read, and the answer comes back later through a completion. HandWorker keeps
 * those completions in a queue, so a test picks the exact moment at which an answer meets a
 * resume, a suspend or a destroyed reader. Accepted answers reach the fixture twice, through
 * onSample into delivered and as the reader's latest. The last two tests cover separate helpers, a
 * cache that lives for one frame and a check for when sampling is due.
 */
#include <gtest/gtest.h>

#include "desktop/WindowGeometryReader.h"

namespace quill {
namespace {

using Completion = WindowGeometryReader::Completion;

// Holds every submitted read until the test answers it.
struct HandWorker {
    std::vector<Completion> pending;
    int submitted = 0;

    WindowGeometryReader::Submit submit() {
        // The returned function keeps a pointer to this worker, so the worker must stay in place
        // and outlive any reader that may still submit.
        return [this](Completion c) {
            ++submitted;
            pending.push_back(std::move(c));
        };
    }
    void answerOldest(double capturedAt = 1.0,
                      std::optional<std::vector<WindowListEntry>> entries = std::vector<WindowListEntry>{}) {
        ASSERT_FALSE(pending.empty());
        // Take the completion out of the queue before calling it. The call may submit a follow-up
        // at once, which pushes onto the same vector and could move its elements.
        Completion c = std::move(pending.front());
        pending.erase(pending.begin());
        c(WindowGeometryReading{std::move(entries), capturedAt, 2.0});
    }
};

struct ReaderFixture : ::testing::Test {
    HandWorker worker;
    Point pointer{5, 6};
    std::vector<WindowGeometryReader::Sample> delivered;
    // Declared after the worker and the pointer because it is built from both; members are
    // destroyed in reverse, so the reader also goes first.
    WindowGeometryReader reader{worker.submit(), [this] { return pointer; }};

    void SetUp() override {
        reader.onSample = [this](const WindowGeometryReader::Sample& s) { delivered.push_back(s); };
    }
};

using WindowGeometryReaderTest = ReaderFixture;

TEST_F(WindowGeometryReaderTest, InactiveReaderNeitherReadsNorNotesAFollowup) {
    reader.request();
    EXPECT_EQ(worker.submitted, 0);
    EXPECT_FALSE(reader.hasFollowup());

    // A resume followed by a suspend is as inactive as a reader that never ran: the request in
    // between is lost, not saved for the next resume.
    reader.resume();
    reader.suspend();
    reader.request();
    EXPECT_EQ(worker.submitted, 0);

    reader.resume();
    reader.request();
    EXPECT_EQ(worker.submitted, 1);
    EXPECT_TRUE(reader.isInFlight());
}

TEST_F(WindowGeometryReaderTest, RequestsDuringAReadCollapseIntoOneFollowup) {
    reader.resume();
    reader.request();
    // Six requests in all: the first is submitted, and the other five leave a single follow-up
    // mark, so two reads serve six requests.
    for (int i = 0; i < 5; ++i) reader.request();
    EXPECT_EQ(worker.submitted, 1);
    EXPECT_TRUE(reader.hasFollowup());

    worker.answerOldest();
    EXPECT_EQ(worker.submitted, 2) << "the follow-up starts as soon as the answer is handed over";
    EXPECT_FALSE(reader.hasFollowup());
    EXPECT_TRUE(reader.isInFlight());

    worker.answerOldest();
    EXPECT_EQ(worker.submitted, 2);
    EXPECT_FALSE(reader.isInFlight());
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].generation, 1);
    EXPECT_EQ(delivered[1].generation, 2);
}

TEST_F(WindowGeometryReaderTest, AcceptedSampleCarriesTheReadingAndThePointerOfTheRequest) {
    reader.resume();
    reader.request();
    // The sample must still say 5, 6, which shows that the pointer is read when the request is
    // made and not when the answer comes.
    pointer = Point{99, 99};  // moves before the answer arrives
    WindowListEntry e;
    e.number = 7;
    e.bounds = Rect(1, 2, 300, 200);
    worker.answerOldest(12.5, std::vector<WindowListEntry>{e});

    ASSERT_TRUE(reader.latest);
    EXPECT_EQ(reader.latest->generation, 1);
    EXPECT_EQ(reader.latest->pointer, (Point{5, 6}));
    EXPECT_EQ(reader.latest->reading.capturedAt, 12.5);
    ASSERT_TRUE(reader.latest->reading.entries);
    EXPECT_EQ(reader.latest->reading.entries->at(0), e);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], *reader.latest);
}

TEST_F(WindowGeometryReaderTest, AFailedReadIsStillASample) {
    reader.resume();
    reader.request();
    // Missing entries stand for a failed read. It still replaces latest and frees the reader, so a
    // failure can't block later requests.
    worker.answerOldest(3.0, std::nullopt);
    ASSERT_TRUE(reader.latest);
    EXPECT_FALSE(reader.latest->reading.entries);
    EXPECT_FALSE(reader.isInFlight());
    reader.request();
    EXPECT_EQ(worker.submitted, 2) << "the next request simply reads again";
}

TEST_F(WindowGeometryReaderTest, AnswerOfAnEarlierRunIsDroppedAndTheNewRequestFollowsIt) {
    reader.resume();
    reader.request();
    reader.suspend();
    EXPECT_TRUE(reader.isInFlight()) << "a read on its way keeps the reader busy";
    reader.resume();
    reader.request();  // noted as follow-up: the old read is still out
    EXPECT_EQ(worker.submitted, 1);

    // This answers the first run's read. It is dropped without a sample, yet it releases the
    // reader, which then submits the request noted in the second run.
    worker.answerOldest();
    EXPECT_FALSE(reader.latest);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(reader.generation(), 0) << "dropped answers do not count";
    EXPECT_EQ(worker.submitted, 2) << "the fresh read starts once the stale answer is dropped";

    worker.answerOldest();
    ASSERT_TRUE(reader.latest);
    EXPECT_EQ(reader.latest->generation, 1);
}

TEST_F(WindowGeometryReaderTest, FollowupNotedBeforeAResumeIsForgotten) {
    reader.resume();
    reader.request();
    reader.request();
    EXPECT_TRUE(reader.hasFollowup());
    // A resume without a suspend also begins a new run. The outstanding answer becomes stale and
    // the noted follow-up is cleared, so answering it submits nothing.
    reader.resume();
    EXPECT_FALSE(reader.hasFollowup());
    worker.answerOldest();
    EXPECT_EQ(worker.submitted, 1);
    EXPECT_FALSE(reader.isInFlight());
}

TEST_F(WindowGeometryReaderTest, SuspendedReaderDropsTheAnswerAndReadsNoFollowup) {
    reader.resume();
    reader.request();
    reader.request();
    reader.suspend();
    reader.request();
    worker.answerOldest();
    EXPECT_EQ(worker.submitted, 1);
    EXPECT_FALSE(reader.latest);
    EXPECT_FALSE(reader.isInFlight());
    EXPECT_TRUE(delivered.empty());
}

TEST_F(WindowGeometryReaderTest, GenerationGrowsAcrossRunsWhileLatestIsPerRun) {
    reader.resume();
    reader.request();
    worker.answerOldest();
    ASSERT_TRUE(reader.latest);
    reader.resume();
    EXPECT_FALSE(reader.latest);
    // Two resumes make epoch 2, while the generation counts accepted answers over the reader's
    // whole life and goes from 1 to 2.
    EXPECT_EQ(reader.epoch(), 2);
    reader.request();
    worker.answerOldest();
    ASSERT_TRUE(reader.latest);
    EXPECT_EQ(reader.latest->generation, 2);
}

TEST(WindowGeometryReaderLifetime, AnswerForADestroyedReaderIsDropped) {
    HandWorker worker;
    auto reader = std::make_unique<WindowGeometryReader>(worker.submit(), [] { return Point{}; });
    bool called = false;
    reader->onSample = [&](const auto&) { called = true; };
    reader->resume();
    reader->request();
    // The worker still holds the completion of a reader that is gone, so the completion has to
    // notice this before it touches anything.
    reader.reset();
    worker.answerOldest();
    EXPECT_FALSE(called);
}

TEST(WindowGeometryReaderLifetime, CallbackMayDestroyTheReader) {
    HandWorker worker;
    auto reader = std::make_unique<WindowGeometryReader>(worker.submit(), [] { return Point{}; });
    // Destroys the reader from inside its own delivery. Nothing of the reader may be used after
    // the callback returns, so the pending follow-up is not submitted and the count stays at 1.
    reader->onSample = [&](const auto&) { reader.reset(); };
    reader->resume();
    reader->request();
    reader->request();  // a follow-up is pending when the callback destroys the reader
    worker.answerOldest();
    EXPECT_FALSE(reader);
    EXPECT_EQ(worker.submitted, 1);
}

TEST(FrameSnapshot, CachesOneReadPerFrameIncludingAnEmptyOne) {
    FrameSnapshot<int> snapshot;
    int runs = 0;
    auto body = [&]() -> std::optional<int> {
        ++runs;
        return std::nullopt;
    };
    snapshot.read(body);
    snapshot.read(body);
    EXPECT_EQ(runs, 2) << "outside a frame every read runs";

    snapshot.beginFrame();
    // The first read in the frame runs the body, the third run overall, and the empty result is
    // cached like a value; the second read takes it from there.
    EXPECT_FALSE(snapshot.read(body));
    EXPECT_FALSE(snapshot.read(body));
    EXPECT_EQ(runs, 3);
    snapshot.endFrame();

    snapshot.beginFrame();
    EXPECT_EQ(snapshot.read([] { return std::optional<int>(4); }), 4);
    EXPECT_EQ(snapshot.read([] { return std::optional<int>(5); }), 4);
    snapshot.endFrame();
    EXPECT_FALSE(snapshot.cached);
    EXPECT_EQ(snapshot.read([] { return std::optional<int>(6); }), 6);
}

TEST(GeometrySampling, StageIsDue) {
    struct Row {
        bool christmas, accumulation, ledgesDue;
        double time, nextStage;
        bool due;
    };
    // Without Christmas nothing is due. With it, accumulation makes ledgesDue decide whatever the
    // time (0 against 9 is due); without accumulation the time decides, and reaching nextStage is
    // enough: 0.2 against 0.2 is due, 0.19 is not.
    const Row rows[] = {
        {false, true, true, 5, 0, false}, {false, false, false, 5, 0, false},   {true, true, true, 0, 9, true},
        {true, true, false, 9, 0, false}, {true, false, false, 0.2, 0.2, true}, {true, false, true, 0.19, 0.2, false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(GeometrySampling::stageIsDue(r.christmas, r.accumulation, r.ledgesDue, r.time, r.nextStage), r.due)
            << r.christmas << r.accumulation << r.ledgesDue << " " << r.time << " " << r.nextStage;
    }
}

}  // namespace
}  // namespace quill
