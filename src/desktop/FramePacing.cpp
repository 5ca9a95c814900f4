#include "desktop/FramePacing.h"

#include <algorithm>
#include <cmath>

#include "christmas/ChristmasScene.h"
#include "decorations/DecorationGeometry.h"
#include "decorations/DecorationScene.h"
#include "decorations/HolidayCompanions.h"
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

bool christmasFlies(const ChristmasScene& christmas) {
    if (christmas.flight()) return true;
    return std::any_of(christmas.deliveries().begin(), christmas.deliveries().end(),
                       [](const ChristmasDelivery& d) { return !(d.age >= ChristmasDelivery::settledAge); });
}

bool christmasDrifts(const SnowScene& scene) {
    if (scene.christmas().vehicle()) return true;
    // The visitors walk only while motion is allowed.
    if (!scene.allowsDecorativeMotion()) return false;
    const HolidayCompanions& companions = scene.companions();
    return companions.yeti() || companions.visitors() || companions.train();
}

bool decorationsMove(const SnowScene& scene) {
    if (!scene.allowsDecorativeMotion()) return false;
    const DecorationScene& decorations = scene.decorations();
    const double wind = scene.windVelocity();
    // Items that do not show (off every display, on a hidden window) count too: at worst the frames
    // come a little more often than needed.
    return std::any_of(decorations.items().begin(), decorations.items().end(), [&](const DecorationItem& item) {
        return hasOwnMotion(item, decorations.globeTime(item.id)) || DecorationArtwork::sways(item, wind);
    });
}

}  // namespace

FramePacing::FramePacing(DesktopOverlayPlatform& platform) : platform_(platform) {}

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
    chosenRate_ = preferredFrameRate;
    link_->setPreferredRate(preferredFrameRate);
}

void FramePacing::close() {
    link_.reset();
    still_.reset();
    previousTick_.reset();
    opacity_ = 1;
    windows_.clear();
}

double FramePacing::step(double now) {
    const double elapsed = previousTick_ ? now - *previousTick_ : 0;
    previousTick_ = now;
    return elapsed;
}

int FramePacing::stepPieces(double elapsed) const {
    if (chosenRate_ >= minimumFrameRate || !(elapsed > SnowScene::Step::longestFrame)) return 1;
    return static_cast<int>(std::min(std::ceil(elapsed / SnowScene::Step::longestFrame), 16.0));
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

FramePacing::StillPicture FramePacing::StillPicture::of(const SnowScene& scene, double now) {
    std::map<LedgeID, std::vector<double>> levels;
    for (const auto& [id, bed] : scene.powder()) levels.emplace(id, bed.levels);
    const DecorationScene& decorations = scene.decorations();
    return {scene.ledges(),
            scene.windowDragOffsets(),
            scene.options(),
            scene.displays(),
            std::move(levels),
            scene.stacks(),
            decorations.items(),
            decorations.inputRenderedIDs,
            decorations.mouseInteraction() ? decorations.selectedID() : std::nullopt,
            now};
}

bool FramePacing::StillPicture::sameLayout(const StillPicture& other) const {
    return ledges == other.ledges && offsets == other.offsets && options == other.options &&
           displays == other.displays && stacks == other.stacks && decorations == other.decorations &&
           ownPanels == other.ownPanels && selected == other.selected;
}

bool FramePacing::StillPicture::sameBeds(const StillPicture& other) const {
    if (levels.size() != other.levels.size()) return false;
    for (auto a = levels.begin(), b = other.levels.begin(); a != levels.end(); ++a, ++b) {
        if (a->first != b->first || a->second.size() != b->second.size()) return false;
        for (std::size_t i = 0; i < a->second.size(); ++i) {
            // NaN counts as moved.
            if (!(std::abs(a->second[i] - b->second[i]) < visibleSettling)) return false;
        }
    }
    return true;
}

void FramePacing::markCanvases(const SnowScene& scene) {
    // An empty scene draws nothing; once that has been drawn, drawing it again changes no pixel.
    const bool blank = sceneIsBlank(scene);
    if (blank && drewBlank_) return;
    // Idle since the last frame and still now, or only desktop decorations moving (they have
    // windows of their own): in the snow windows only the beds' levels change on their own.
    if (!blank && drawsOnlyBeds(scene)) {
        StillPicture now = StillPicture::of(scene, platform_.now());
        if (still_ && still_->sameLayout(now) && still_->sameBeds(now) &&
            now.drawnAt - still_->drawnAt < stillRedrawInterval) {
            return;
        }
        still_ = std::move(now);
    } else {
        still_.reset();
    }
    drewBlank_ = blank;
    for (auto& w : windows_) w->setNeedsDisplay();
}

void FramePacing::displayNow() {
    drewBlank_ = false;
    still_.reset();
    for (auto& w : windows_) w->displayNow();
}

bool FramePacing::drawsOnlyBeds(const SnowScene& scene) const {
    if (frameRate_ == idleFrameRate) return motionOf(scene) == Motion::still;
    if (frameRate_ != decorativeFrameRate || motionOf(scene) != Motion::decorative) return false;
    const auto& items = scene.decorations().items();
    return std::none_of(items.begin(), items.end(), [](const DecorationItem& i) { return i.windowID.has_value(); });
}

FramePacing::Motion FramePacing::motionOf(const SnowScene& scene) {
    // Balls and shards thrown in play, and snow held by the pointer, need every frame. Clumps
    // shed by a full edge, slides and gusts come and go all the time in heavy snow and look the
    // same at the drifting rate, which costs the whole desktop a fifth less.
    if (!scene.fallingBalls().empty() || !scene.snowmanFragments().empty() || scene.drag()) return Motion::lively;
    // Santa crosses a screen in a few seconds and throws the string on the way; the present falls.
    const bool christmas = scene.options().christmas;
    if (christmas && christmasFlies(scene.christmas())) return Motion::lively;
    // Flakes that are not drawn (falling snow off) move nothing on screen, whatever they do for
    // the beds; spray always shows.
    if (!scene.powderSpills().empty() || scene.powderSlide() || scene.powderGust()) return Motion::drifting;
    // A working vehicle and the visitors move slowly.
    if (christmas && christmasDrifts(scene)) return Motion::drifting;
    const bool fallingSnow = scene.options().fallingSnow;
    for (const Flake& flake : scene.flakes()) {
        if (fallingSnow || flake.isSpray()) return Motion::drifting;
    }
    if (scene.allowsDecorativeMotion()) {
        for (const SnowStack& stack : scene.stacks()) {
            if (!(scene.time() - stack.settledAt >= 1)) return Motion::drifting;
            if (stack.complete() && scene.options().wind > 0) return Motion::drifting;
        }
    }
    if (christmas && decorationsMove(scene)) return Motion::decorative;
    return Motion::still;
}

void FramePacing::chooseFrameRate(bool held, bool playing, const std::optional<ScreenInfo>& first,
                                  const SnowScene& scene) {
    if (held) {
        setFrameRate(heldFrameRate(first));
        chosenRate_ = frameRate_;
        return;
    }
    // Play, fades and fast motion at the full rate; snow drifting down looks the same at half of
    // it for half the cost; a still picture needs only enough frames to notice windows moving and
    // snowmen melting.
    if (playing || opacity_ < 1) {
        setFrameRate(preferredFrameRate);
        chosenRate_ = frameRate_;
        return;
    }
    switch (motionOf(scene)) {
        case Motion::lively:
            setFrameRate(preferredFrameRate);
            break;
        case Motion::drifting:
            setFrameRate(minimumFrameRate);
            break;
        case Motion::decorative:
            setFrameRate(decorativeFrameRate);
            break;
        case Motion::still:
            setFrameRate(idleFrameRate);
            break;
    }
    chosenRate_ = frameRate_;
}

void FramePacing::raise(double rate) {
    if (rate > frameRate_) setFrameRate(rate);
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
