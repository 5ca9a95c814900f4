#include "desktop/FramePacing.h"

#include <algorithm>

#include "snow/SnowScene.h"

namespace quill {

namespace {

// Nothing of the scene would show: no flakes, no snow on any ledge, nothing in motion.
bool sceneIsBlank(const SnowScene& scene) {
    if (!scene.flakes().empty() || !scene.stacks().empty() || !scene.powderSpills().empty() ||
        !scene.fallingBalls().empty() || !scene.snowmanFragments().empty() || scene.drag() || scene.powderSlide()) {
        return false;
    }
    for (const auto& [id, bed] : scene.powder()) {
        for (double level : bed.levels) {
            if (level != 0) return false;
        }
    }
    return true;
}

// Nothing in the scene moves by itself: no flake, clump, ball or shard in flight, no slide or
// gust, no held snowball and no snowman that wobbles or whose scarf blows. Such a scene changes
// only through events (windows, presses, options).
bool sceneIsStill(const SnowScene& scene) {
    if (!scene.flakes().empty() || !scene.powderSpills().empty() || !scene.fallingBalls().empty() ||
        !scene.snowmanFragments().empty() || scene.drag() || scene.powderSlide() || scene.powderGust()) {
        return false;
    }
    // The Christmas layer has motion of its own.
    if (scene.options().christmas) return false;
    if (scene.allowsDecorativeMotion()) {
        for (const SnowStack& stack : scene.stacks()) {
            if (!(scene.time() - stack.settledAt >= 1)) return false;
            if (stack.complete() && scene.options().wind > 0) return false;
        }
    }
    return true;
}

}  // namespace

FramePacing::FramePacing(OverlayPlatform& platform) : platform_(platform) {}

FramePacing::~FramePacing() {
    // A frame may be running the stage that owns this: the link stops before the windows close.
    link_.reset();
    windows_.clear();
}

void FramePacing::beginFade(double opacity) {
    opacity_ = std::clamp(opacity, 0.0, 1.0);
    fadeTick_ = platform_.now();
}

void FramePacing::open(const ScreenLayout& layout, const SnowScene& scene, std::function<void(double)> onFrame) {
    drewBlank_ = false;
    for (const ScreenInfo& s : layout.screens) {
        windows_.push_back(platform_.openSnowWindow(s, layout, scene, opacity_));
    }
    link_ = platform_.makeDisplayLink(layout.screens.front(), std::move(onFrame));
    frameRate_ = preferredFrameRate;
    link_->setPreferredRate(preferredFrameRate);
}

void FramePacing::close() {
    link_.reset();
    previousTick_.reset();
    opacity_ = 1;
    windows_.clear();
}

double FramePacing::step(double now) {
    const double elapsed = previousTick_ ? now - *previousTick_ : 0;
    previousTick_ = now;
    return elapsed;
}

void FramePacing::restartClock() {
    previousTick_.reset();
    fadeTick_ = platform_.now();
}

void FramePacing::advanceFade(double target, bool immediately) {
    const double now = platform_.now();
    const double elapsed = std::max(0.0, now - fadeTick_);
    fadeTick_ = now;
    if (immediately) {
        opacity_ = target;
    } else {
        const double step = elapsed / fadeDuration;
        opacity_ = target == 0 ? std::max(0.0, opacity_ - step) : std::min(1.0, opacity_ + step);
    }
    for (auto& w : windows_) w->setOpacity(opacity_);
}

void FramePacing::showFully() {
    opacity_ = 1;
    for (auto& w : windows_) w->setOpacity(1);
}

void FramePacing::markCanvases(const SnowScene& scene) {
    // An empty scene draws nothing; once that has been drawn, drawing it again changes no pixel.
    const bool blank = sceneIsBlank(scene);
    if (blank && drewBlank_) return;
    drewBlank_ = blank;
    for (auto& w : windows_) w->setNeedsDisplay();
}

void FramePacing::displayNow() {
    drewBlank_ = false;
    for (auto& w : windows_) w->displayNow();
}

void FramePacing::chooseFrameRate(bool held, bool playing, const std::optional<ScreenInfo>& first,
                                  const SnowScene& scene) {
    if (!link_) return;
    double rate = preferredFrameRate;
    if (held) {
        rate = heldFrameRate(first);
    } else if (!playing && opacity_ >= 1 && sceneIsStill(scene)) {
        // A still picture needs few frames: enough to notice windows moving and snowmen melting.
        rate = idleFrameRate;
    }
    setFrameRate(rate);
}

void FramePacing::setFrameRate(double rate) {
    if (!link_ || rate == frameRate_) return;
    frameRate_ = rate;
    link_->setPreferredRate(rate);
}

void FramePacing::wake() {
    if (frameRate_ == idleFrameRate) setFrameRate(preferredFrameRate);
}

}  // namespace quill
