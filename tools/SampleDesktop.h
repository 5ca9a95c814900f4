#pragma once

// A made-up desktop for the developer tools, the benchmarks and the tests: screens of 1920 × 1080
// side by side, each with up to twelve windows in three rows, beds that can be filled at once,
// and a pointer that builds snowmen on them through Snow Play.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "snow/SnowScene.h"

namespace quill::sample {

inline constexpr double screenWidth = 1920;
inline constexpr double screenHeight = 1080;

inline std::vector<Rect> screens(int count) {
    std::vector<Rect> result;
    for (int d = 0; d < count; ++d) result.push_back({d * screenWidth, 0, screenWidth, screenHeight});
    return result;
}

// Window k of a screen: four columns, three rows, every other column a little lower.
inline Rect windowFrame(int display, int k) {
    const int column = k % 4;
    const int row = (k / 4) % 3;
    return {display * screenWidth + 40 + column * 470, 90.0 + row * 330 + (column % 2) * 36, 420, 250};
}

// `windows` window ledges, filled screen by screen, twelve to a screen; ids from 1.
inline std::vector<Ledge> windowLedges(int displays, int windows) {
    std::vector<Ledge> ledges;
    for (int k = 0; k < windows && displays > 0; ++k) {
        const int display = std::min(k / 12, displays - 1);
        Ledge ledge;
        ledge.id = static_cast<LedgeID>(k + 1);
        ledge.frame = windowFrame(display, k % 12);
        ledge.visible = {{ledge.frame.minX() + 10, ledge.frame.maxX() - 10}};
        ledges.push_back(ledge);
    }
    return ledges;
}

// Window ledges front to back as the desktop builds them from the window list: each one's visible
// spans cut by the windows in front, its occluders those reaching into the band above its edge.
inline std::vector<Ledge> stackedWindowLedges(const std::vector<std::pair<LedgeID, Rect>>& windows,
                                              const std::vector<Rect>& usable) {
    std::vector<Ledge> ledges;
    std::vector<Rect> inFront;
    for (const auto& [id, frame] : windows) {
        Ledge l;
        l.id = id;
        l.frame = frame;
        l.visible = Ledge::windowTopSpans(frame, usable, inFront);
        for (const Rect& r : inFront) {
            if (r.intersects({frame.minX(), frame.minY() - 90, frame.width(), 104})) l.occluders.push_back(r);
        }
        l.capAreas = usable;
        ledges.push_back(l);
        inFront.push_back(frame);
    }
    return ledges;
}

// A busy 1920 x 1080 screen: twelve overlapping windows under a 25 pt menu bar.
inline const std::vector<Rect>& twelveFrames() {
    static const std::vector<Rect> frames{
        {80, 90, 620, 420},   {760, 60, 540, 380},   {1340, 120, 500, 460}, {40, 560, 700, 380},
        {820, 500, 460, 300}, {1320, 640, 560, 340}, {300, 300, 420, 260},  {1000, 260, 380, 220},
        {560, 820, 520, 200}, {1500, 420, 300, 180}, {200, 160, 260, 140},  {1180, 860, 640, 180},
    };
    return frames;
}

// The ledges of such windows, front to back, ids from 1000.
inline std::vector<Ledge> busyWindowLedges(const std::vector<Rect>& frames) {
    std::vector<std::pair<LedgeID, Rect>> windows;
    LedgeID id = 1000;
    for (const Rect& frame : frames) windows.emplace_back(id++, frame);
    return stackedWindowLedges(windows, {{0, 25, 1920, 1055}});
}

inline std::vector<Ledge> twelveWindows() { return busyWindowLedges(twelveFrames()); }

inline std::unique_ptr<SnowScene> desktop(int displays, int windows, std::uint64_t seed) {
    auto scene = std::make_unique<SnowScene>(seed);
    scene->setDisplays(screens(displays));
    scene->setLedges(windowLedges(displays, windows));
    return scene;
}

// Every cell of every bed at the given share of its capacity.
inline void fillBeds(SnowScene& scene, double share) {
    for (auto& [id, bed] : scene.editPowder()) {
        for (int i = 0; i < bed.count(); ++i) bed.levels[static_cast<std::size_t>(i)] = share * Powder::capacity(i);
    }
}

// A pointer driving a scene as a user's hand does: every event comes one frame (1/60 s) after the
// last, and the scene advances by that frame first.
class Hand {
public:
    static constexpr double frame = 1.0 / 60;

    explicit Hand(SnowScene& scene) : scene_(scene) {}

    Point position() const { return position_; }

    // Presses on the ledge's powder to start a roll.
    void pressOn(LedgeID ledge, Point p) {
        position_ = p;
        scene_.beginRoll(ledge, p);
    }
    // Presses on a stack to take its top ball, or a snowman whole.
    void pickUp(int stackID, Point p) {
        position_ = p;
        scene_.beginPickup(stackID, p);
    }
    // Moves in equal steps of at most `step` points, one per frame.
    void moveTo(Point to, double step) {
        const double dx = to.x - position_.x;
        const double dy = to.y - position_.y;
        const double steps = std::ceil(std::hypot(dx, dy) / step);
        const int n = std::isfinite(steps) ? std::clamp(static_cast<int>(steps), 1, 100'000) : 1;
        const Point from = position_;
        for (int i = 1; i <= n; ++i) {
            scene_.advance(frame);
            position_ = {from.x + dx * i / n, from.y + dy * i / n};
            scene_.moveDrag(position_);
        }
    }
    // Holds still, so the release throws nothing.
    void rest(double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / frame)); ++i) scene_.advance(frame);
    }
    void release() { scene_.finishDrag(position_); }

private:
    SnowScene& scene_;
    Point position_;
};

// Builds a snowman on the ledge with its base `x` points from the ledge's left end, the way a user
// does: three balls rolled along the powder of the same visible span, the first lowered back onto
// the ledge at x and let go, the other two lifted onto the stack. The radii must each be at most
// 0.86 of the one below (a ball grows by up to a point past them). Returns the snowman's stack id,
// or nothing when the ledge, its snow or its room did not allow it (the hand is then emptied).
inline std::optional<int> buildSnowman(SnowScene& scene, LedgeID ledge, double x,
                                       std::array<double, 3> radii = {15, 11, 8}) {
    const auto found =
        std::find_if(scene.ledges().begin(), scene.ledges().end(), [&](const Ledge& l) { return l.id == ledge; });
    if (found == scene.ledges().end()) return std::nullopt;
    const double top = found->frame.minY();
    const double baseX = found->frame.minX() + x;
    const auto span = std::find_if(found->visible.begin(), found->visible.end(), [&](const ClosedInterval& s) {
        return s.lower + radii[0] + 3 <= baseX && baseX <= s.upper - radii[0] - 3;
    });
    if (span == found->visible.end()) return std::nullopt;
    // The balls are rolled on the roomier side of the snowman, from its far end toward it.
    constexpr double endMargin = 10;
    constexpr double clearance = 12;
    const double leftRoom = baseX - span->lower;
    const double rightRoom = span->upper - baseX;
    const double direction = leftRoom >= rightRoom ? 1 : -1;
    double start = direction > 0 ? span->lower + endMargin : span->upper - endMargin;
    const double lift = 60;  // far above the ledge's rolling band
    constexpr double rollStep = 3;
    constexpr double carryStep = 8;

    Hand hand(scene);
    std::optional<int> stackID;
    const auto giveUp = [&]() -> std::optional<int> {
        scene.cancelDrag();
        return std::nullopt;
    };
    for (std::size_t i = 0; i < radii.size(); ++i) {
        hand.pressOn(ledge, {start, top});
        if (!scene.drag()) return std::nullopt;
        while (scene.drag()->radius < radii[i]) {
            const double next = hand.position().x + direction * rollStep;
            if (direction * (baseX - next) < radii[0] + clearance) return giveUp();
            hand.moveTo({next, top}, rollStep);
            if (!scene.drag()) return std::nullopt;
        }
        start = hand.position().x + direction * (2 * scene.drag()->radius + clearance);
        hand.moveTo({hand.position().x, top - lift}, carryStep);
        if (!stackID) {
            // The bottom ball is carried to its place and set down on the ledge.
            hand.moveTo({baseX, top - lift}, carryStep);
            hand.moveTo({baseX, top}, carryStep);
        } else {
            const auto stack = std::find_if(scene.stacks().begin(), scene.stacks().end(),
                                            [&](const SnowStack& s) { return s.id == *stackID; });
            if (stack == scene.stacks().end()) return giveUp();
            const auto base = scene.stackBase(*stack);
            if (!base) return giveUp();
            hand.moveTo({base->x, top - lift}, carryStep);
            hand.moveTo({base->x, base->y - stack->height()}, carryStep);
        }
        hand.rest(0.2);
        const std::size_t before = scene.stacks().size();
        const int nextID = scene.nextID();
        hand.release();
        if (!stackID) {
            if (scene.stacks().size() != before + 1) return std::nullopt;
            stackID = nextID;
        }
        const auto stack = std::find_if(scene.stacks().begin(), scene.stacks().end(),
                                        [&](const SnowStack& s) { return s.id == *stackID; });
        if (stack == scene.stacks().end() || stack->sizes.size() != i + 1) return std::nullopt;
    }
    return stackID;
}

}  // namespace quill::sample
