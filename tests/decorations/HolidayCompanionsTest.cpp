/*
 * Checks the figures that walk across a display (yeti, visitors and the train that carries a
 * greeting), from their start through timed steps to their end. Starting a figure creates a run
 * with a duration based on the display width, advancing adds to its age, and its position follows
 * from age divided by duration. A stage of usable frames and Docks sets the floor and the strip,
 * and changing it refits runs that are under way. The companions object holds the runs and the
 * greeting; tests that need an exact moment copy a run and set its age directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "decorations/HolidayCompanions.h"

using namespace quill;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// 720 points at 65 per second would take about 11.1 seconds, so the yeti's minimum of 12 applies
// here.
const Rect demo(0, 0, 720, 390);

// Works on a copy with its age set by hand. This reaches any progress in one step, including
// values past 1, where advancing would already have ended the run.
HolidayRun yetiOnDemo(double progress) {
    HolidayCompanions c;
    c.startYeti(demo);
    HolidayRun run = *c.yeti();
    run.age = progress * run.duration;
    return run;
}

GreetingDocument greeting(std::string text = "Happy holidays") { return GreetingDocument{.text = std::move(text)}; }

}  // namespace

// Duration is distance over speed with a lower bound. The yeti covers the display width at 65
// points per second for at least 12 seconds, so 600 points give 12 and not 9.2. Visitors use 55
// and 14. The train adds 380 to the width, so 1440 becomes 1820 / 45, and 300 gives 680 / 45 =
// 15.1, raised to 18.
TEST(HolidayCompanions, RunLengthsAndShapes) {
    struct Case {
        const char* what;
        double width;
        double duration;
        double tail;
        bool waves;
    };
    const Case yetis[] = {{"yeti 1440", 1440, 1440.0 / 65, 70, true}, {"yeti 600", 600, 12, 70, true}};
    const Case visitors[] = {{"visitors 1440", 1440, 1440.0 / 55, 160, false}, {"visitors 700", 700, 14, 160, false}};
    const Case trains[] = {{"train 1440", 1440, 1820.0 / 45, 310, false}, {"train 300", 300, 18, 310, false}};
    // A failed assertion here leaves just the lambda, so the remaining cases still run.
    auto check = [](const Case& c, const std::optional<HolidayRun>& run) {
        ASSERT_TRUE(run) << c.what;
        EXPECT_DOUBLE_EQ(run->duration, c.duration) << c.what;
        EXPECT_EQ(run->tailLength, c.tail) << c.what;
        EXPECT_EQ(run->pausesToWave, c.waves) << c.what;
        EXPECT_EQ(run->age, 0) << c.what;
    };
    for (const auto& c : yetis) {
        HolidayCompanions h;
        h.startYeti(Rect(0, 0, c.width, 900));
        check(c, h.yeti());
    }
    for (const auto& c : visitors) {
        HolidayCompanions h;
        h.startVisitors(Rect(0, 0, c.width, 900));
        check(c, h.visitors());
    }
    for (const auto& c : trains) {
        HolidayCompanions h;
        h.playGreeting(greeting(), Rect(0, 0, c.width, 900), true);
        check(c, h.train());
    }
    EXPECT_NEAR(1440.0 / 65, 22.1538, 1e-4);
    EXPECT_NEAR(1440.0 / 55, 26.1818, 1e-4);
    EXPECT_NEAR(1820.0 / 45, 40.4444, 1e-4);
}

// With no stage set, the floor is 390 - 12 = 378 and the strip runs from 12 to 708. The strip
// starts at the top of the display and ends 2 points below the floor, hence the height of 380.
TEST(HolidayCompanions, EmptyStageFitsTheDisplayInsetTwelvePoints) {
    HolidayCompanions c;
    c.startYeti(demo);
    c.startVisitors(demo);
    // Takes the addresses of the optionals, which works because the accessors return references
    // and not temporaries.
    for (const auto* run : {&c.yeti(), &c.visitors()}) {
        ASSERT_TRUE(*run);
        EXPECT_EQ((*run)->floorY, 378);
        EXPECT_EQ((*run)->travelFrame, Rect(12, 0, 696, 380));
        EXPECT_EQ((*run)->position().y, 378);
    }
}

// A run starts 70 points left of its strip and ends one tail length beyond it. The yeti walks to
// the middle in the first 35 percent of its time, stands until 60 percent and then walks on; the
// visitors move evenly.
TEST(HolidayRun, PositionAlongTheStrip) {
    struct Case {
        double progress;
        double x;
    };
    // Lead-in 70 left of the strip (12...708), tail 70 beyond it; the middle is held while waving.
    const Case yeti[] = {{0, -58}, {0.35, 360}, {0.45, 360}, {0.5, 360}, {0.6, 360}, {1, 778}};
    for (const auto& c : yeti) EXPECT_NEAR(yetiOnDemo(c.progress).position().x, c.x, 1e-9) << c.progress;
    // The easing is continuous at both ends of the wave and moves forward on each side.
    EXPECT_NEAR(yetiOnDemo(0.3499999).position().x, 360, 1e-3);
    EXPECT_NEAR(yetiOnDemo(0.6000001).position().x, 360, 1e-3);
    EXPECT_LT(yetiOnDemo(0.2).position().x, yetiOnDemo(0.3).position().x);
    EXPECT_LT(yetiOnDemo(0.7).position().x, yetiOnDemo(0.8).position().x);
    // Past its end the run stays at its end.
    EXPECT_NEAR(yetiOnDemo(1.5).position().x, 778, 1e-9);

    HolidayCompanions c;
    c.startVisitors(demo);
    HolidayRun visitors = *c.visitors();
    visitors.age = 0.5 * visitors.duration;
    // The visitors go from 12 - 70 = -58 to 708 + 160 = 868, and halfway between those is 405. The
    // longer tail is why this is not the middle of the strip.
    EXPECT_NEAR(visitors.position().x, 405, 1e-9);  // constant speed, tail 160

    // Without a fitted floor or strip: 12 above the display's bottom, across the whole display.
    const HolidayRun bare{.display = Rect(100, 50, 400, 300), .age = 0, .duration = 10};
    // At age 0 the x is the display's left edge minus the lead-in, 100 - 70 = 30, and the y is the
    // bottom at 350 minus 12.
    EXPECT_EQ(bare.position(), (Point{30, 338}));
}

// Both ends of the window count as waving, matching the time during which the position is held. A
// duration of 100 lets the age be read as a percentage.
TEST(HolidayRun, WavesOnlyInsideTheWindowAndOnlyTheYeti) {
    struct Case {
        double progress;
        bool waving;
    };
    const Case cases[] = {{0.349, false}, {0.35, true}, {0.5, true}, {0.6, true}, {0.601, false}, {0, false}};
    for (const auto& c : cases) {
        HolidayRun run{.display = demo, .age = c.progress * 100, .duration = 100, .pausesToWave = true};
        EXPECT_EQ(run.isWaving(), c.waving) << c.progress;
        // The same moment without the flag must not wave, so timing alone is not enough.
        run.pausesToWave = false;
        EXPECT_FALSE(run.isWaving()) << c.progress;
    }
}

// A step that is not finite and positive, or that comes with motion turned off, is ignored. A NaN
// added to an age would stay there and make each later comparison with the duration false.
TEST(HolidayCompanions, StepsThatChangeNothing) {
    struct Case {
        const char* what;
        double dt;
        bool animated;
    };
    const Case cases[] = {
        {"no motion", 0.1, false}, {"zero", 0, true},        {"negative", -0.1, true},
        {"NaN", kNaN, true},       {"infinite", kInf, true},
    };
    for (const auto& c : cases) {
        HolidayCompanions h;
        h.startYeti(demo);
        h.startVisitors(demo);
        h.playGreeting(greeting(), demo, true);
        // Moves the ages away from 0 first, so that a step which reset a run would be noticed as
        // well as one that moved it.
        h.advance(1, true);
        h.advance(c.dt, c.animated);
        EXPECT_EQ(h.yeti()->age, 1) << c.what;
        EXPECT_EQ(h.visitors()->age, 1) << c.what;
        EXPECT_EQ(h.train()->age, 1) << c.what;
    }
}

// The run is removed within the step that reaches its duration, so no caller sees a finished run.
// The visitors, who have 14 seconds, keep walking through the same steps.
TEST(HolidayCompanions, RunEndsInTheStepItsAgeReachesItsDuration) {
    HolidayCompanions h;
    h.startYeti(Rect(0, 0, 600, 400));      // 12 s
    h.startVisitors(Rect(0, 0, 700, 400));  // 14 s
    h.advance(11.8, true);
    h.advance(0.1, true);
    ASSERT_TRUE(h.yeti());
    EXPECT_DOUBLE_EQ(h.yeti()->age, 11.9);
    h.advance(0.1, true);  // 11.9 + 0.1 is not less than 12
    EXPECT_FALSE(h.yeti());
    ASSERT_TRUE(h.visitors());
    EXPECT_NEAR(h.visitors()->age, 12, 1e-9);
}

// Starting again replaces the run in progress; it is neither ignored nor queued.
TEST(HolidayCompanions, RestartBeginsAgainAtTheLeft) {
    HolidayCompanions h;
    h.startYeti(demo);
    h.advance(3, true);
    h.startYeti(demo);
    EXPECT_EQ(h.yeti()->age, 0);
    EXPECT_EQ(h.yeti()->position().x, -58);
}

// Width and height must be positive and all values finite. On such a display the greeting is not
// kept either, although a greeting without motion needs no walking figure.
TEST(HolidayCompanions, UnusableDisplaysStartNothing) {
    const Rect displays[] = {Rect(0, 0, 0, 390), Rect(0, 0, 720, 0), Rect::null(), Rect(0, 0, kInf, 390),
                             Rect(kNaN, 0, 720, 390)};
    for (const Rect& d : displays) {
        HolidayCompanions h;
        h.startYeti(d);
        h.startVisitors(d);
        h.playGreeting(greeting(), d, true);
        EXPECT_FALSE(h.yeti());
        EXPECT_FALSE(h.visitors());
        EXPECT_FALSE(h.train());
        EXPECT_FALSE(h.greeting());
    }
}

// A run belongs to the exact rectangle it was started on. A display that moved by a single point
// counts as gone, and the figure on it ends while one on an unchanged display goes on.
TEST(HolidayCompanions, RetainDisplaysKeepsOnlyExactRectangles) {
    const Rect left(0, 0, 1440, 900), right(1440, 0, 1000, 800);
    struct Case {
        const char* what;
        std::vector<Rect> displays;
        bool yeti, visitors, train;
    };
    const Case cases[] = {
        {"empty list", {}, false, false, false},
        {"both kept", {left, right}, true, true, true},
        {"left moved by one point", {Rect(1, 0, 1440, 900), right}, false, true, false},
        {"right only", {right}, false, true, false},
    };
    for (const auto& c : cases) {
        HolidayCompanions h;
        h.startYeti(left);
        h.startVisitors(right);
        h.playGreeting(greeting(), left, true);
        h.retainDisplays(c.displays);
        EXPECT_EQ(h.yeti().has_value(), c.yeti) << c.what;
        EXPECT_EQ(h.visitors().has_value(), c.visitors) << c.what;
        EXPECT_EQ(h.train().has_value(), c.train) << c.what;
        EXPECT_TRUE(h.greeting()) << c.what;  // the greeting itself stays until dismissed
    }
}

// A new stage replaces the previous one and refits the floor and strip of running figures without
// touching their age, so they continue where they are in time. Rectangles that are empty or not
// finite are dropped before fitting.
TEST(HolidayCompanions, UpdateStageKeepsOnlyUsableRectanglesAndRefitsRunningWalks) {
    HolidayCompanions h;
    h.startYeti(demo);
    h.playGreeting(greeting(), demo, true);
    h.advance(2, true);
    // Kept unfiltered, the infinite rectangle would win as the largest piece and the infinite
    // Dock would lift the floor.
    h.updateStage({Rect(0, 0, 0, 0), Rect(0, 0, kInf, kInf), Rect(kNaN, 0, 10, 10), Rect(0, 25, 720, 300)},
                  {Rect(0, 350, kInf, 40), Rect::null()});
    for (const auto* run : {&h.yeti(), &h.train()}) {
        ASSERT_TRUE(*run);
        // Raised bottom at 325: the floor stands 6 above it.
        EXPECT_EQ((*run)->floorY, 319);
        // Only the frame ending at 25 + 300 = 325 is left. The floor of 319 plus 2 gives the strip
        // its height of 321.
        EXPECT_EQ((*run)->travelFrame, Rect(12, 0, 696, 321));
        EXPECT_EQ((*run)->age, 2);
    }
    // A bottom Dock lifts the floor above it; a run started later is fitted the same way.
    h.updateStage({demo}, {Rect(100, 340, 500, 50)});
    h.startVisitors(demo);
    // The Dock starts at 340 and the floor stands 6 above it, at 334.
    EXPECT_EQ(h.yeti()->floorY, 334);
    EXPECT_EQ(h.visitors()->floorY, 334);
    EXPECT_EQ(h.visitors()->travelFrame, Rect(12, 0, 696, 336));
}

// The point exists only between 35 and 60 percent of the yeti's walk, and it equals the yeti's
// position there. Visitors never supply one, which the check at age 0 covers while both are
// running.
TEST(HolidayCompanions, InteractionPointOnlyWhileTheYetiWaves) {
    HolidayCompanions h;
    EXPECT_FALSE(h.interactionPoint());
    h.startYeti(demo);
    h.startVisitors(demo);
    EXPECT_FALSE(h.interactionPoint());
    const double duration = h.yeti()->duration;
    h.advance(0.5 * duration, true);
    ASSERT_TRUE(h.interactionPoint());
    EXPECT_EQ(*h.interactionPoint(), (Point{360, 378}));
    // Brings the progress to 0.7, past the end of the wave, while the yeti itself is still on its
    // way.
    h.advance(0.2 * duration, true);
    EXPECT_FALSE(h.interactionPoint());
}

// The greeting and its train are separate: a document that fails validation starts neither, and
// playing without motion keeps the text but no train. Dismissing takes both away and leaves the
// other figures, whereas clearing removes everything.
TEST(HolidayCompanions, GreetingsAndTheirTrain) {
    HolidayCompanions h;
    h.playGreeting(GreetingDocument{.version = 2, .text = "Hi"}, demo, true);
    EXPECT_FALSE(h.greeting());
    EXPECT_FALSE(h.train());

    h.playGreeting(greeting("First"), demo, true);
    ASSERT_TRUE(h.train());
    EXPECT_EQ(h.train()->travelFrame, Rect(12, 0, 696, 380));
    EXPECT_EQ(h.greeting()->text, "First");

    // Without motion the greeting is kept but nothing carries it.
    h.playGreeting(greeting("Second"), demo, false);
    // The train of the first greeting was still running, so it has to be dropped here; otherwise
    // it would go on carrying the new text.
    EXPECT_FALSE(h.train());
    EXPECT_EQ(h.greeting()->text, "Second");

    h.playGreeting(greeting("Third"), demo, true);
    h.startYeti(demo);
    h.dismissGreeting();
    EXPECT_FALSE(h.train());
    EXPECT_FALSE(h.greeting());
    EXPECT_TRUE(h.yeti());

    h.startVisitors(demo);
    h.playGreeting(greeting(), demo, true);
    h.clear();
    EXPECT_FALSE(h.yeti() || h.visitors() || h.train() || h.greeting());
}
