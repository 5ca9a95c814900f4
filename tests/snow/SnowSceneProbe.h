#pragma once

#include "snow/SnowScene.h"

namespace quill {

// Reaches into a scene for what the public operations set up only slowly or not at all.
struct SnowSceneProbe {
    static std::vector<PowderSpill>& spills(SnowScene& s) { return s.powderSpills_; }
    static std::vector<SnowStack>& stacks(SnowScene& s) { return s.stacks_; }
    static std::vector<SnowmanFragment>& fragments(SnowScene& s) { return s.snowmanFragments_; }
    static std::vector<FallingBall>& balls(SnowScene& s) { return s.fallingBalls_; }
    static std::vector<Rect>& reservedLightDisplays(SnowScene& s) { return s.reservedLightDisplays_; }
    static std::vector<Rect>& reservedGiftDisplays(SnowScene& s) { return s.reservedGiftDisplays_; }
    static void advanceSpills(SnowScene& s, double h) { s.advanceSpills(h); }
    static void breakSnowman(SnowScene& s, int index, Point impact, Point velocity) {
        s.breakSnowman(index, impact, velocity);
    }
};

}  // namespace quill
