/*
 * Sets up snow and timers so that a powder slide or a gust can be shown on a chosen ledge without
 * waiting for the usual schedule.
 */
#include <algorithm>
#include <cmath>

#include "snow/SnowScene.h"

namespace quill {

// Fills the bed with a sine wave plus noise, scaled by amount and held between zero and each
// cell's capacity. An unknown ledge is ignored.
void SnowScene::seedPowder(LedgeID ledge, double amount) {
    auto it = powder_.find(ledge);
    if (it == powder_.end()) return;
    Powder& bed = it->second;
    for (int i = 0; i < bed.count(); ++i) {
        const double noise = random_.uniform(-Demos::seedNoise, Demos::seedNoise);
        const double level = (Demos::seedShare + Demos::seedWave * std::sin(Demos::seedWaveRate * i)) * amount + noise;
        // A NaN amount leaves the cell empty rather than poisoning the bed.
        bed.levels[i] = std::isnan(level) ? 0 : std::min(std::max(level, 0.0), Powder::capacity(i));
    }
}

void SnowScene::replayPowderSlide(LedgeID ledge) {
    seedPowder(ledge, Demos::replayDepth);
    auto it = powder_.find(ledge);
    if (it == powder_.end()) return;
    // A running slide would keep slideStage from searching, so it is ended first. The bed's own
    // due time and the scene-wide search time must both be reached, and lastMovedAt is set back
    // for the calm test.
    cancelPowderSlide();
    it->second.lastMovedAt = time_ - Demos::replayCalmBefore;
    it->second.nextSlideAt = time_ + Demos::replaySlideDelay;
    nextSlideSearch_ = time_ + Demos::replaySlideDelay;
}

void SnowScene::replayGust(LedgeID ledge) {
    if (!allowsDecorativeMotion_ || !options_.accumulation) return;
    seedPowder(ledge, Demos::replayDepth);
    auto it = powder_.find(ledge);
    if (it != powder_.end()) {
        // Replaces any running gust, even with none when makeGust finds no stretch.
        powderGust_ = makeGust(it->second);
        it->second.nextGustAt = scheduleGust();
    }
    nextGustSearch_ = time_ + Gusts::searchAfterStart;
}

}  // namespace quill
