/*
 * Compares the wind on two decorations while the yeti walks and while it waves. They are placed 80
 * and 90 pt from the waving point, on either side of the 85 pt limit, and only the nearer one may
 * gain wind.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "decorations/DecorationScene.h"
#include "snow/SnowScene.h"
#include "snow/art/DecorationLayerArtwork.h"

using namespace quill;

// Decorations within 85 pt of the waving yeti sway in 60 pt/s more wind.
TEST(CompanionLayer, WavingYetiRaisesTheWindOfNearDecorations) {
    const Rect screen{0, 0, 720, 390};
    SnowScene scene(5);
    SnowOptions options(0.5, 0, false, false);
    options.christmas = true;
    scene.setOptions(options);
    scene.setDisplays({screen});
    scene.companions().startYeti(screen);
    // The yeti waves at (360, 378).
    const auto near = scene.decorations().place(DecorationKind::gift, 0, Point{440, 378}, scene.displays());
    const auto far = scene.decorations().place(DecorationKind::gift, 0, Point{270, 378}, scene.displays());
    // Both identifiers are dereferenced below, so a refused placement has to end the test here.
    ASSERT_TRUE(near && far);
    // Records anchor and wind by identifier, so both snapshots can be matched whatever order the
    // decorations are visited in.
    const auto winds = [&] {
        std::map<Uuid, std::pair<Point, double>> out;
        SnowArtwork::forEachShownDecoration(scene, true, screen, [&](const SnowArtwork::PlacedDecoration& d) {
            out[d.item.id] = {d.anchor, d.wind};
        });
        return out;
    };
    const auto walking = winds();
    // Only the companions advance, to half of the yeti's duration. The scene's own clock stands
    // still, so its wind cannot drift between the snapshots.
    scene.companions().advance(0.5 * scene.companions().yeti()->duration, true);
    ASSERT_TRUE(scene.companions().interactionPoint());
    const Point yeti = *scene.companions().interactionPoint();
    const auto waving = winds();
    ASSERT_EQ(waving.size(), 2u);
    // Whatever the placing did to the anchors, one lies within 85 pt and the other beyond it.
    EXPECT_LT(std::hypot(waving.at(*near).first.x - yeti.x, waving.at(*near).first.y - yeti.y), 85);
    EXPECT_GE(std::hypot(waving.at(*far).first.x - yeti.x, waving.at(*far).first.y - yeti.y), 85);
    EXPECT_DOUBLE_EQ(waving.at(*near).second - walking.at(*near).second, 60);
    EXPECT_DOUBLE_EQ(waving.at(*far).second, walking.at(*far).second);
}
