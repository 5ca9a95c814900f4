/*
 * Builds, drives and reads a SnowScene for the tests. The run helpers step it in sixtieths of a
 * second, and bedMass and expectSameWorld look at the result. The helpers keep no state of their
 * own, so what a scene becomes depends on its seed and the calls a test makes, in order.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "snow/SnowScene.h"
#include "snow/SnowTestSupport.h"

namespace quill::test {

inline const Rect fullHD{0, 0, 1920, 1080};

inline SnowOptions makeOptions(double intensity, double wind, bool accumulation = true, bool fallingSnow = true) {
    return SnowOptions(intensity, wind, accumulation, fallingSnow);
}

// Advances at 60 frames per second until the predicate holds; false when it never did.
inline bool runUntil(SnowScene& scene, const std::function<bool()>& done, double maxSeconds) {
    // The step count is cut to a whole number: 0.99 s gives 59 steps. Testing before each step
    // means a condition that already holds advances nothing.
    for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
        if (done()) return true;
        scene.advance(1.0 / 60);
    }
    // The loop leaves its last step untested; without this check, success on that step would be
    // reported as failure.
    return done();
}

inline void runFor(SnowScene& scene, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) scene.advance(1.0 / 60);
}

inline double bedMass(const Powder& bed) {
    double m = 0;
    for (double l : bed.levels) m += l;
    return m;
}

// Every field a scene shows, compared one by one.
inline void expectSameWorld(const SnowScene& a, const SnowScene& b) {
    // These expectations do not stop at a mismatch, so one run reports all the differing fields.
    EXPECT_EQ(a.options(), b.options());
    EXPECT_EQ(a.allowsDecorativeMotion(), b.allowsDecorativeMotion());
    EXPECT_EQ(a.flakes(), b.flakes());
    EXPECT_EQ(a.powder(), b.powder());
    EXPECT_EQ(a.stacks(), b.stacks());
    EXPECT_EQ(a.stackWindows(), b.stackWindows());
    EXPECT_EQ(a.drag(), b.drag());
    EXPECT_EQ(a.fallingBalls(), b.fallingBalls());
    EXPECT_EQ(a.snowmanFragments(), b.snowmanFragments());
    EXPECT_EQ(a.powderSlide(), b.powderSlide());
    EXPECT_EQ(a.powderSpills(), b.powderSpills());
    EXPECT_EQ(a.powderGust(), b.powderGust());
    EXPECT_EQ(a.time(), b.time());
    EXPECT_EQ(a.ledges(), b.ledges());
    EXPECT_EQ(a.displays(), b.displays());
    EXPECT_EQ(a.ambientTargets(), b.ambientTargets());
    EXPECT_EQ(a.random(), b.random());
    EXPECT_EQ(a.nextID(), b.nextID());
    EXPECT_EQ(a.meltElapsed(), b.meltElapsed());
    EXPECT_EQ(a.nextSlideSearch(), b.nextSlideSearch());
    EXPECT_EQ(a.nextGustSearch(), b.nextGustSearch());
    EXPECT_EQ(a.lastRollSpray(), b.lastRollSpray());
    EXPECT_EQ(a.windowDragOffsets(), b.windowDragOffsets());
}

}  // namespace quill::test
