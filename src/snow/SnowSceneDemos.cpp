#include <algorithm>
#include <cmath>

#include "snow/SnowScene.h"

namespace quill {

namespace {

constexpr double seedShare = 0.79;
constexpr double seedWave = 0.2;
constexpr double seedWaveRate = 0.53;
constexpr double seedNoise = 0.7;
constexpr double replayDepth = 9.5;
constexpr double replaySlideDelay = 0.6;
constexpr double replayCalmBefore = 1.5;

}  // namespace

void SnowScene::seedPowder(LedgeID ledge, double amount) {
    auto it = powder_.find(ledge);
    if (it == powder_.end()) return;
    Powder& bed = it->second;
    for (int i = 0; i < bed.count(); ++i) {
        const double noise = random_.uniform(-seedNoise, seedNoise);
        const double level = (seedShare + seedWave * std::sin(seedWaveRate * i)) * amount + noise;
        // A NaN amount leaves the cell empty rather than poisoning the bed.
        bed.levels[i] = std::isnan(level) ? 0 : std::min(std::max(level, 0.0), Powder::capacity(i));
    }
}

void SnowScene::replayPowderSlide(LedgeID ledge) {
    seedPowder(ledge, replayDepth);
    auto it = powder_.find(ledge);
    if (it == powder_.end()) return;
    cancelPowderSlide();
    it->second.lastMovedAt = time_ - replayCalmBefore;
    it->second.nextSlideAt = time_ + replaySlideDelay;
    nextSlideSearch_ = time_ + replaySlideDelay;
}

void SnowScene::replayGust(LedgeID ledge) {
    if (!allowsDecorativeMotion_ || !options_.accumulation) return;
    seedPowder(ledge, replayDepth);
    auto it = powder_.find(ledge);
    if (it != powder_.end()) {
        powderGust_ = makeGust(it->second);
        it->second.nextGustAt = scheduleGust();
    }
    nextGustSearch_ = time_ + Gusts::searchAfterStart;
}

}  // namespace quill
