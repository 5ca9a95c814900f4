#include "snow/SnowScene.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace quill {

namespace {

bool atOrAbove(double value, double threshold) { return value >= threshold; }

}  // namespace

std::uint64_t SnowScene::systemSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ static_cast<std::uint64_t>(device());
}

SnowScene::SnowScene() : SnowScene(systemSeed()) {}

SnowScene::SnowScene(std::uint64_t seed, UserDefaults* decorationDefaults) : decorations_(decorationDefaults) {
    // The visiting characters are created here, once that model exists.
    random_.state = seed;
}

void SnowScene::setOptions(const SnowOptions& value) {
    // Intensity and wind drive every rate of the world: keep them in 0...1 as the options'
    // own initializer and decoder do, so a NaN set field by field cannot freeze the snow.
    SnowOptions next = value;
    next.intensity = clampUnit(next.intensity);
    next.wind = clampUnit(next.wind);
    const SnowOptions previous = options_;
    options_ = next;
    if (previous == next) return;

    if (previous.christmas && !next.christmas) {
        // Christmas mode off: every booking ends and its slots go back, the Christmas state
        // settles and the decoration drag mark is cleared. Fresh visiting characters end every
        // walk and forget the stage until the host's next update.
        stopChristmas();
        decorations_.draggingID.reset();
        companions_ = std::make_unique<HolidayCompanions>();
    }

    if (previous.accumulation && !next.accumulation) {
        // The Christmas vehicle is stopped on the beds first.
        christmas_.stopVehicle(powder_);
        powder_.clear();
        stacks_.clear();
        drag_ = std::nullopt;
        fallingBalls_.clear();
        snowmanFragments_.clear();
        powderSpills_.clear();
        powderGust_ = std::nullopt;
        removeSprayFlakes();
        powderSlide_ = std::nullopt;
    } else if (!previous.accumulation && next.accumulation) {
        // Every current ledge gets a new, empty bed.
        const std::vector<Ledge> current = ledges_;
        setLedges(current, LedgeUpdates::defaultSampleInterval, {}, true);
    }

    if (previous.intensity != next.intensity || previous.fallingSnow != next.fallingSnow ||
        previous.accumulation != next.accumulation) {
        resetAmbientTargets();
    }

    if (previous.wind != next.wind) {
        if (!atOrAbove(next.wind, Gusts::wind)) powderGust_ = std::nullopt;
        if (atOrAbove(previous.wind, Gusts::wind) != atOrAbove(next.wind, Gusts::wind) ||
            atOrAbove(previous.wind, Gusts::strongWind) != atOrAbove(next.wind, Gusts::strongWind)) {
            // Every bed schedules its next gust anew for the new strength.
            for (auto& [id, bed] : powder_) bed.nextGustAt = std::nullopt;
        }
    }
}

void SnowScene::setAllowsDecorativeMotion(bool allows) {
    const bool was = allowsDecorativeMotion_;
    allowsDecorativeMotion_ = allows;
    if (was && !allows) clearTransientPowder();
}

double SnowScene::windVelocity() const {
    const double w = options_.wind;
    const double t = time_;
    return (6 + 234 * std::pow(w, 1.5)) + (2 + 34 * w) * (std::sin(0.73 * t) + 0.34 * std::sin(1.48 * t));
}

void SnowScene::clearTransientPowder() {
    snowmanFragments_.clear();
    powderSpills_.clear();
    powderGust_ = std::nullopt;
    powderSlide_ = std::nullopt;
    removeSprayFlakes();
}

void SnowScene::removeSprayFlakes() {
    std::erase_if(flakes_, [](const Flake& f) { return f.isSpray(); });
}

}  // namespace quill
