#include <gtest/gtest.h>

#include "snow/SnowSceneFixtures.h"

using namespace quill;
using namespace quill::test;

namespace {

constexpr LedgeID window = 42;

// A Christmas world with snow lying but none falling, and one open window with 3 pt on every cell.
std::unique_ptr<SnowScene> plowWorld(bool motion) {
    auto scene = std::make_unique<SnowScene>(9);
    SnowOptions o = makeOptions(0.55, 0);
    o.christmas = true;
    o.fallingSnow = false;
    scene->setOptions(o);
    scene->setAllowsDecorativeMotion(motion);
    scene->setDisplays({Rect(0, 0, 1440, 900)});
    scene->setLedges({openWindow(window, Rect(200, 300, 500, 30))});
    for (double& level : scene->editPowder().at(window).levels) level = 3;
    return scene;
}

double snowOn(const SnowScene& scene) {
    double sum = 0;
    for (double level : scene.powder().at(window).levels) sum += level;
    return sum;
}

}  // namespace

TEST(SnowSceneVehicle, PlayChristmasDrivesTheVehicleThroughTheStep) {
    for (const auto tool : {ChristmasTool::plow, ChristmasTool::excavator}) {
        auto scene = plowWorld(true);
        // The same world without a vehicle, for the snow that settles meanwhile.
        auto twin = plowWorld(true);
        EXPECT_FALSE(scene->playChristmas(ChristmasAction::automatic(tool), std::nullopt, std::nullopt));
        ASSERT_TRUE(scene->playChristmas(ChristmasAction::automatic(tool), window, std::nullopt));
        ASSERT_TRUE(scene->christmas().vehicle());

        bool spilled = false;
        for (int frame = 0; frame < 24 * 8; ++frame) {
            scene->advance(1.0 / 24);
            twin->advance(1.0 / 24);
            spilled = spilled || std::ranges::any_of(scene->powderSpills(),
                                                     [](const PowderSpill& s) { return s.source == window; });
        }
        EXPECT_TRUE(spilled) << rawValue(tool);
        EXPECT_LT(snowOn(*scene), snowOn(*twin) - 10) << rawValue(tool);
        EXPECT_TRUE(scene->christmas().vehicleStatus().running);

        // Christmas mode off: the vehicle stops and its load goes back onto the window.
        SnowOptions off = scene->options();
        off.christmas = false;
        scene->setOptions(off);
        EXPECT_FALSE(scene->christmas().vehicle());
    }
}

TEST(SnowSceneVehicle, AManualMoveStaysUntilTheNextCommandAndStopRemovesIt) {
    auto scene = plowWorld(false);
    ASSERT_TRUE(scene->playChristmas(ChristmasAction::move(ChristmasTool::plow, 1), window, std::nullopt));
    const ChristmasVehicle placed = *scene->christmas().vehicle();
    // After a manual move the vehicle stays until the next command.
    for (int frame = 0; frame < 24; ++frame) scene->advance(1.0 / 24);
    EXPECT_EQ(scene->christmas().vehicle()->cell, placed.cell);
    EXPECT_EQ(scene->christmas().vehicleStatus().message, "Plowing snow");

    EXPECT_TRUE(scene->playChristmas(ChristmasAction::stop(), window, std::nullopt));
    EXPECT_FALSE(scene->christmas().vehicle());
}
