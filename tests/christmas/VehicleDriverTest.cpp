#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "christmas/VehicleDriver.h"
#include "christmas/VehicleFixtures.h"

using namespace quill;
using namespace quill::test;
using Op = ChristmasVehicle::Operation;
using Action = ChristmasAction;

namespace {

constexpr auto plow = ChristmasTool::plow;
constexpr auto excavator = ChristmasTool::excavator;
const std::vector<Rect> screen{Rect(0, 0, 1000, 800)};

struct World {
    VehicleDriver driver;
    VehicleDriver::PowderMap powder;
    std::vector<double> obstacles;

    explicit World(Powder bed = vehicleBed()) { powder[vehicleLedge] = std::move(bed); }
    Powder& bed() { return powder.at(vehicleLedge); }
    bool run(const Action& a, bool animated = true, std::optional<LedgeID> target = vehicleLedge) {
        return driver.command(a, target, animated, obstacles, powder, screen);
    }
    void step(double dt, bool animated = true, bool canSpill = true, bool moving = false) {
        driver.advance(dt, animated, obstacles, powder, moving, canSpill, screen);
    }
    const ChristmasVehicle& v() const { return *driver.vehicle(); }
};

}  // namespace

TEST(VehicleDriver, CommandsPlaceTheVehicleOnTheFirstUsableCell) {
    // Too narrow a window, the Dock, no target and no bed: nothing happens.
    World narrow(vehicleBed({{100, 150}}));
    EXPECT_FALSE(narrow.run(Action::automatic(plow)));
    EXPECT_FALSE(narrow.driver.vehicle());
    Powder dockBed = vehicleBed();
    dockBed.ledge.isDock = true;
    World dock(dockBed);
    EXPECT_FALSE(dock.run(Action::automatic(plow)));
    World w;
    EXPECT_FALSE(w.run(Action::automatic(plow), true, std::nullopt));
    EXPECT_FALSE(w.run(Action::automatic(plow), true, 99));
    EXPECT_FALSE(w.driver.vehicle());

    // Automatic: the first cell 25 inside the first wide span, exposed and clear of obstacles.
    World two(vehicleBed({{10, 60}, {200, 390}}));
    two.obstacles = {200};
    EXPECT_TRUE(two.run(Action::automatic(plow)));
    EXPECT_EQ(two.v().cell, 30);  // x 270: 64 or more from the obstacle
    EXPECT_EQ(two.v().span, (ClosedInterval{200, 390}));
    EXPECT_EQ(two.v().operation, Op::plow);
    EXPECT_EQ(two.v().facing, 1);
    EXPECT_EQ(two.v().wait, 0);

    // Move left: the highest usable cell facing left, then one cell further.
    EXPECT_TRUE(w.run(Action::move(excavator, -1)));
    EXPECT_EQ(w.v().cell, lastUsable - 1);
    EXPECT_EQ(w.v().facing, -1);
    EXPECT_FALSE(w.v().operation);

    // Another tool replaces the vehicle; its load goes back first.
    EXPECT_TRUE(w.run(Action::automatic(plow)));
    EXPECT_EQ(w.v().tool, plow);
    EXPECT_EQ(w.v().cell, firstUsable);
}

TEST(VehicleDriver, ExcavatorCommandsMoveSnowAndTheLoadComesBackOnStop) {
    World w;
    for (int i = 20; i <= 30; ++i) w.bed().levels[i] = 2;
    ASSERT_TRUE(w.run(Action::move(excavator, -1), false));
    while (w.v().cell > 20) w.run(Action::move(excavator, -1), false);
    ASSERT_EQ(w.v().cell, 20);
    EXPECT_EQ(w.v().drawX, w.bed().x(20));  // jumps without animation
    const double before = total(w.bed());

    // Facing left, a manual scoop takes cells 18 and 17 (empty); none is taken.
    EXPECT_TRUE(w.run(Action::scoop()));
    EXPECT_EQ(w.v().bucket, 0);
    w.run(Action::move(excavator, 1), false);  // turns right: now at 21 facing right
    EXPECT_TRUE(w.run(Action::scoop()));
    EXPECT_EQ(w.v().bucket, 4);  // cells 23 and 24
    EXPECT_EQ(w.v().pickupCell, 23);
    EXPECT_NEAR(total(w.bed()) + w.v().bucket, before, 1e-9);

    // Automatic with a loaded bucket lifts it first, after the lift's interval.
    EXPECT_TRUE(w.run(Action::automatic(excavator), true));
    EXPECT_EQ(w.v().operation, Op::liftBucket);
    EXPECT_EQ(w.v().wait, 0.22);

    // Stop gives the load back: pickup cell first, then its neighbours, nearer first, lower first.
    for (int i = 20; i <= 30; ++i) w.bed().levels[i] = Powder::capacity(i);
    w.bed().levels[23] = Powder::capacity(23) - 1;
    w.bed().levels[22] = Powder::capacity(22) - 1;
    w.bed().levels[24] = Powder::capacity(24) - 1;
    w.bed().levels[21] = Powder::capacity(21) - 0.5;
    w.bed().levels[25] = Powder::capacity(25) - 5;
    EXPECT_TRUE(w.run(Action::stop()));
    EXPECT_FALSE(w.driver.vehicle());
    for (int i : {21, 22, 23, 24}) EXPECT_NEAR(w.bed().levels[i], Powder::capacity(i), 1e-12) << i;
    EXPECT_NEAR(w.bed().levels[25], Powder::capacity(25) - 4.5, 1e-12);
    EXPECT_FALSE(w.run(Action::stop()));
}

TEST(VehicleDriver, ParkedResetAndObscured) {
    World w;
    ASSERT_TRUE(w.run(Action::automatic(plow)));
    // A snowman comes within 64: the next step parks it; the same command changes nothing.
    w.obstacles = {w.v().drawX + 40};
    w.step(1.0 / 24);
    EXPECT_EQ(w.v().operation, Op::blocked);
    EXPECT_TRUE(w.v().waitingNearSnowman);
    EXPECT_EQ(w.driver.status(), (VehicleStatus{"Parked near a snowman", true, true}));
    const ChristmasVehicle parked = w.v();
    w.run(Action::automatic(plow));
    EXPECT_EQ(w.v(), parked);

    // Reset finds the nearest usable cell away from the snowman.
    EXPECT_TRUE(w.run(Action::resetVehicle()));
    EXPECT_FALSE(w.v().waitingNearSnowman);
    EXPECT_GE(std::abs(w.v().drawX - w.obstacles[0]), 64);

    // Reset with no usable cell keeps the vehicle, empty and obscured.
    w.bed().ledge.occluders = {Rect(0, 0, 400, 200)};
    EXPECT_TRUE(w.run(Action::resetVehicle()));
    ASSERT_TRUE(w.driver.vehicle());
    EXPECT_TRUE(w.v().obscured);
    EXPECT_EQ(w.v().operation, Op::waiting);
    EXPECT_EQ(w.v().bucket, 0);
    EXPECT_EQ(w.driver.status(), (VehicleStatus{"Waiting for the ledge to clear", true, true}));

    // The window comes back: the next step relocates it.
    w.bed().ledge.occluders.clear();
    w.step(1.0 / 24);
    EXPECT_FALSE(w.v().obscured);

    // Its bed disappears: the vehicle goes with it.
    w.powder.clear();
    w.step(1.0 / 24);
    EXPECT_FALSE(w.driver.vehicle());
}

TEST(VehicleDriver, SteppingFollowsTheWindowAndDrives) {
    World w;
    ASSERT_TRUE(w.run(Action::move(plow, 1)));  // placed at 4, steps to 5
    EXPECT_EQ(w.v().cell, firstUsable + 1);
    EXPECT_EQ(w.v().drawX, w.bed().x(firstUsable));

    // From rest, 9 pt away: one step of 1/24 s reaches 17.5 pt/s.
    w.step(1.0 / 24);
    EXPECT_NEAR(w.v().velocity, 17.5, 1e-12);
    EXPECT_NEAR(w.v().drawX, w.bed().x(firstUsable) + 17.5 / 24, 1e-12);
    EXPECT_NEAR(w.v().phase, 17.5 / 24 / 8, 1e-12);

    // The window moves 40 right: drawX follows and the vehicle is held for that step.
    const double drawX = w.v().drawX;
    const double velocity = w.v().velocity;
    Powder moved = w.bed();
    moved.ledge.frame.origin.x += 40;
    for (auto& s : moved.ledge.visible) s = {s.lower + 40, s.upper + 40};
    w.bed() = moved;
    w.step(1.0 / 24);
    EXPECT_NEAR(w.v().drawX, drawX + 40, 1e-12);
    EXPECT_NEAR(w.v().velocity, velocity - 17.5, 1e-12);

    // Without animation it jumps to its cell.
    w.run(Action::move(plow, 1), false);
    EXPECT_EQ(w.v().drawX, w.bed().x(w.v().cell));

    // A resized window that no longer holds its cell: relocated to the nearest usable cell.
    w.run(Action::automatic(plow));
    w.bed().resize(120);
    w.bed().ledge.frame.size.width = 120;
    w.bed().ledge.visible = {{100, 180}};
    w.step(1.0 / 24);
    EXPECT_EQ(w.v().wait, 0.15);
    EXPECT_TRUE(w.bed().hasCell(w.v().cell));
}

TEST(VehicleDriver, TimerRearmsCarryingTheOvershoot) {
    struct Case {
        const char* name;
        bool animated;
        double dt;
        std::map<int, double> snow;
        Op op;
        double wait;
    };
    const Case cases[] = {
        {"driving on carries the overshoot", true, 0.1, {{30, 3}}, Op::plow, 0.09 - 0.1 + 0.09},
        {"without animation steps of 0.05", false, 0.1, {{30, 3}}, Op::plow, 0.09 - 0.1 + 0.05},
        // Near the display's edge the plow is drawn at 0.83: its blade clears cell 7 in the
        // first step, and then nothing is left.
        {"waiting re-checks every 0.5 s", false, 0.1, {{7, 3}}, Op::waiting, 0.5},
    };
    for (const Case& c : cases) {
        World w;
        for (const auto& [cell, level] : c.snow) w.bed().levels[cell] = level;
        ASSERT_TRUE(w.run(Action::automatic(plow), true));
        w.step(0);  // the first step decides at once
        ASSERT_EQ(w.v().operation, Op::plow) << c.name;
        ASSERT_NEAR(w.v().wait, 0.09, 1e-12);
        w.step(c.dt, c.animated);
        EXPECT_EQ(w.v().operation, c.op) << c.name;
        EXPECT_NEAR(w.v().wait, c.wait, 1e-12) << c.name;
    }
}

TEST(VehicleDriver, PlowBladeClearsWhatItPasses) {
    // A plow standing one cell short, facing right, blade 33 ahead.
    World w;
    ASSERT_TRUE(w.run(Action::move(plow, 1), false));
    while (w.v().cell < 20) w.run(Action::move(plow, 1), false);
    // The blade stands at 213, between cells 23 (207) and 24 (216).
    w.bed().levels[23] = 0.2;
    w.bed().levels[24] = 3;
    w.bed().levels[25] = 3;
    w.bed().levels[26] = 6;
    w.run(Action::automatic(plow), true);
    w.obstacles = {w.bed().x(26) + 27 + 64 + 1};  // clear of every cell in play

    // With the spill list full an animated plow neither drives nor clears.
    w.step(0, true, false);
    EXPECT_EQ(w.v().drawX, w.bed().x(20));
    EXPECT_EQ(w.bed().levels[24], 3);

    // Without animation it jumps, clearing 24 and 25 (within 4.5 of the blade's path); the snow vanishes.
    w.step(0.1, false, true);
    EXPECT_EQ(w.v().drawX, w.bed().x(21));
    EXPECT_EQ(w.bed().levels[23], 0.2);
    EXPECT_EQ(w.bed().levels[24], 0);
    EXPECT_EQ(w.bed().levels[25], 0);
    EXPECT_EQ(w.bed().levels[26], 6);
    EXPECT_FALSE(w.driver.takeSpill());

    // Animated, the cleared snow falls from the blade as one clump.
    w.bed().levels[26] = 6;
    w.run(Action::automatic(plow), true);
    for (int i = 0; i < 48; ++i) {
        w.step(1.0 / 24);
        if (w.bed().levels[26] == 0) break;
    }
    EXPECT_EQ(w.bed().levels[26], 0);
    const auto spill = w.driver.takeSpill();
    ASSERT_TRUE(spill);
    EXPECT_EQ(spill->mass, 6);
    EXPECT_NEAR(spill->width, (0.7 * 6 + 10), 1e-12);
    EXPECT_EQ(spill->drift, 34);
    EXPECT_FALSE(w.driver.takeSpill());

    // Cells within 27 of an obstacle are never cleared.
    w.bed().levels[27] = 4;
    w.obstacles = {w.bed().x(27) + 20};
    for (int i = 0; i < 48; ++i) w.step(1.0 / 24);
    EXPECT_EQ(w.bed().levels[27], 4);
}

// Both vehicles on random ledges under heavy snow for ten simulated minutes, with windows moving,
// resizing and closing, random commands and obstacles in the way.
TEST(VehicleDriver, LongRunStaysFiniteInBoundsAndNeverMakesSnow) {
    std::mt19937 rng(20261217);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto chance = [&](double p) { return uniform(0, 1) < p; };

    VehicleDriver driver;
    VehicleDriver::PowderMap powder;
    auto makeBed = [&](LedgeID id) {
        const double x = uniform(-200, 1100);
        const double w = uniform(20, 700);
        const double y = uniform(0, 780);
        std::vector<ClosedInterval> spans{{x + 10, x + w - 10}};
        if (chance(0.3)) spans = {{x + 10, x + w / 3}, {x + w / 2, x + w - 10}};
        std::vector<Rect> occluders;
        if (chance(0.3)) occluders.push_back(Rect(x + uniform(0, w), y - 50, uniform(10, 100), 60));
        powder[id] = Powder(makeLedge(id, Rect(x, y, w, 20), spans, occluders));
    };
    for (LedgeID id = 1; id <= 4; ++id) makeBed(id);
    const std::vector<Rect> displays{Rect(0, 0, 1000, 800), Rect(1000, 0, 800, 600)};

    const double dt = 1.0 / 24;
    const int steps = 10 * 60 * 24;
    double vanished = 0;
    int working = 0;
    int spills = 0;
    for (int n = 0; n < steps; ++n) {
        // Heavy snow, never over a cell's capacity.
        for (auto& [id, bed] : powder) {
            for (int i = 0; i < bed.count(); ++i) {
                bed.levels[i] = std::min(bed.levels[i] + uniform(0, 0.05), Powder::capacity(i));
            }
        }
        std::vector<double> obstacles;
        const auto& v = driver.vehicle();
        if (v && powder.contains(v->ledge) && chance(0.3)) {
            const Powder& bed = powder.at(v->ledge);
            obstacles.push_back(bed.x(0) + uniform(-50, bed.count() * 9 + 50));
        }
        if (chance(0.01)) {
            const LedgeID target = static_cast<LedgeID>(uniform(1, 6));
            const ChristmasTool tool = chance(0.5) ? plow : excavator;
            const Action actions[] = {Action::move(tool, chance(0.5) ? -1 : 1),
                                      Action::automatic(tool),
                                      Action::scoop(),
                                      Action::dump(),
                                      Action::stop(),
                                      Action::resetVehicle()};
            const Action& a = actions[static_cast<int>(uniform(0, 5.999))];
            driver.command(a, target, chance(0.8), obstacles, powder, displays);
        }
        if (chance(0.004) && !powder.empty()) {
            auto it =
                std::next(powder.begin(), static_cast<long>(uniform(0, static_cast<double>(powder.size()) - 0.01)));
            const double r = uniform(0, 1);
            if (r < 0.4) {
                const double shift = uniform(-300, 300);
                it->second.ledge.frame.origin.x += shift;
                for (auto& s : it->second.ledge.visible) s = {s.lower + shift, s.upper + shift};
            } else if (r < 0.7) {
                const double width = uniform(20, 700);
                it->second.ledge.frame.size.width = width;
                it->second.resize(width);
            } else if (r < 0.9) {
                powder.erase(it);
            } else {
                it->second.ledge.visible.clear();
            }
        }
        if (chance(0.004)) makeBed(static_cast<LedgeID>(uniform(1, 5.999)));

        double before = 0;
        for (const auto& [id, bed] : powder) before += total(bed);
        if (v) before += v->bucket;
        const bool animated = n % 2400 < 1800;
        const bool canSpill = chance(0.7);
        const double snowBeforeStep = before;
        driver.advance(dt, animated, obstacles, powder, chance(0.02), canSpill, displays);

        double after = 0;
        for (const auto& [id, bed] : powder) {
            for (int i = 0; i < bed.count(); ++i) {
                const double level = bed.levels[i];
                ASSERT_TRUE(std::isfinite(level));
                ASSERT_GE(level, 0);
                ASSERT_LE(level, Powder::capacity(i) + 1e-9) << "step " << n;
            }
            after += total(bed);
        }
        if (const auto& now = driver.vehicle()) {
            after += now->bucket;
            ASSERT_TRUE(std::isfinite(now->drawX) && std::isfinite(now->velocity) && std::isfinite(now->wait) &&
                        std::isfinite(now->phase) && std::isfinite(now->drawScale));
            ASSERT_GE(now->bucket, 0);
            ASSERT_LE(now->bucket, ChristmasVehicle::bucketCapacity);
            if (powder.contains(now->ledge) && !now->obscured) {
                ASSERT_TRUE(powder.at(now->ledge).hasCell(now->cell));
            }
        }
        double spilled = 0;
        if (const auto spill = driver.takeSpill()) {
            ASSERT_TRUE(spill->origin.isFinite() && std::isfinite(spill->mass));
            spilled = spill->mass;
            ++spills;
        }
        if (driver.vehicle() && !driver.vehicle()->obscured) ++working;
        // A closed window takes its snow and any bucket with it; otherwise nothing is gained.
        ASSERT_LE(after + spilled, snowBeforeStep + 1e-6) << "step " << n;
        vanished += snowBeforeStep - after - spilled;
    }
    EXPECT_GE(vanished, 0);
    // The run exercised working vehicles, not an empty scene.
    EXPECT_GT(working, steps / 4);
    EXPECT_GT(spills, 100);
}
