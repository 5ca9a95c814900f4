/*
 * Turns the toolkit's screens into a layout measured from its first usable screen, and converts
 * points and rectangles between toolkit units and root pixels. The screens are copied into
 * RawScreen values in device pixels, layoutOrder puts the primary first and drops unusable frames,
 * and makeScreenLayout builds one ScreenInfo for each index left. toolkitScreenFor depends on both
 * using the same order to get from an identifier back to a QScreen.
 */
#include "platform/desktop/Screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <set>

namespace quill {

namespace {

// The first holder keeps the plain name and later ones get the lowest free number from 2: three
// screens called "DP-1" become DP-1, DP-1-2 and DP-1-3. A nameless screen is called after its
// place in the layout order, such as display-0.
std::string uniqueIdentifier(const std::string& name, std::size_t index, const std::set<std::string>& taken) {
    std::string base = name.empty() ? "display-" + std::to_string(index) : name;
    if (!taken.contains(base)) return base;
    for (std::size_t n = 2;; ++n) {
        std::string candidate = base + "-" + std::to_string(n);
        if (!taken.contains(candidate)) return candidate;
    }
}

// Indices into `raw` in the layout's order: the primary first, unusable frames left out.
std::vector<std::size_t> layoutOrder(const std::vector<RawScreen>& raw, std::size_t primaryIndex) {
    std::vector<std::size_t> order;
    // With an index past the end nothing is put in front, and the loop below adds the screens in
    // their given order.
    if (primaryIndex < raw.size()) order.push_back(primaryIndex);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (i != primaryIndex) order.push_back(i);
    }
    // Erased last, so when the primary is unusable the next usable screen moves to the front and
    // gives the layout its origin.
    std::erase_if(order, [&](std::size_t i) { return !raw[i].frame.isFinite() || raw[i].frame.isEmpty(); });
    return order;
}

std::vector<RawScreen> rawToolkitScreens(const QList<QScreen*>& screens) {
    std::vector<RawScreen> raw;
    for (const QScreen* s : screens) {
        // A scaled screen keeps its device-pixel origin; only distances from it are scaled.
        const double dpr = s->devicePixelRatio();
        const QRect g = s->geometry();
        const QRect a = s->availableGeometry();
        // With a ratio of 2, a 1920x1080 screen at x 1920, y 0 becomes 3840x2160, still at x 1920;
        // a work area starting 30 units down starts at pixel 60.
        raw.push_back(RawScreen{
            s->name().toStdString(), Rect(g.x(), g.y(), g.width() * dpr, g.height() * dpr),
            Rect(g.x() + (a.x() - g.x()) * dpr, g.y() + (a.y() - g.y()) * dpr, a.width() * dpr, a.height() * dpr),
            s->refreshRate(), dpr});
    }
    return raw;
}

std::size_t primaryIndexOf(const QList<QScreen*>& screens) {
    const auto found = std::find(screens.begin(), screens.end(), QGuiApplication::primaryScreen());
    // No primary among the screens gives 0, which layoutOrder checks against the size, so an empty
    // list works too.
    return found == screens.end() ? 0 : static_cast<std::size_t>(found - screens.begin());
}

}  // namespace

ScreenLayout makeScreenLayout(const std::vector<RawScreen>& raw, std::size_t primaryIndex) {
    std::vector<const RawScreen*> ordered;
    for (std::size_t i : layoutOrder(raw, primaryIndex)) ordered.push_back(&raw[i]);

    ScreenLayout layout;
    if (ordered.empty()) return layout;
    const Rect primary = ordered.front()->frame.standardized();
    layout.primaryOrigin = primary.origin;

    std::set<std::string> taken;
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const RawScreen& s = *ordered[i];
        ScreenInfo info;
        info.identifier = uniqueIdentifier(s.name, i, taken);
        taken.insert(info.identifier);
        // The first screen lands at 0,0 and others may be negative: a screen at root x 0 beside a
        // primary at 1920 gets x -1920.
        info.frame = s.frame.standardized().offsetBy(-layout.primaryOrigin.x, -layout.primaryOrigin.y);
        Rect visible = s.visibleFrame.standardized();
        if (!visible.isFinite() || visible.isEmpty()) visible = s.frame.standardized();
        info.visibleFrame = visible.offsetBy(-layout.primaryOrigin.x, -layout.primaryOrigin.y);
        // toolkitRectFromRoot divides by the scale, so zero, negative or non-finite values must
        // not get through.
        info.scale = std::isfinite(s.scale) && s.scale > 0 ? s.scale : 1.0;
        const double rate = s.refreshRate;
        // An unusable rate leaves reportedRate unset, which heldFrameRate takes as unknown. A
        // usable one is kept as reported beside its clamped form.
        if (std::isfinite(rate) && rate > 0) {
            info.reportedRate = rate;
            info.refreshRate = std::clamp(rate, ScreenInfo::minimumRate, ScreenInfo::maximumRate);
        } else {
            info.refreshRate = ScreenInfo::fallbackRate;
        }
        layout.screens.push_back(std::move(info));
    }
    return layout;
}

// Tests the rate as reported, because the clamped one can no longer show that it was below the
// minimum. Such a rate, an unknown one or no screen gives the fallback.
double heldFrameRate(const std::optional<ScreenInfo>& first) {
    if (!first || !first->reportedRate || !(*first->reportedRate >= ScreenInfo::minimumRate)) {
        return ScreenInfo::fallbackRate;
    }
    return std::min(ScreenInfo::heldRateCeiling, first->refreshRate);
}

ScreenLayout currentScreenLayout() {
    const auto screens = QGuiApplication::screens();
    return makeScreenLayout(rawToolkitScreens(screens), primaryIndexOf(screens));
}

QScreen* toolkitScreenFor(const ScreenInfo& screen) {
    const auto screens = QGuiApplication::screens();
    const auto raw = rawToolkitScreens(screens);
    const std::size_t primary = primaryIndexOf(screens);
    const auto order = layoutOrder(raw, primary);
    const auto layout = makeScreenLayout(raw, primary);
    // Entry i of the layout and order[i] describe the same screen, since both come from the same
    // raw list and primary; order[i] is its index in Qt's list.
    for (std::size_t i = 0; i < layout.screens.size() && i < order.size(); ++i) {
        if (layout.screens[i].identifier == screen.identifier) return screens[static_cast<qsizetype>(order[i])];
    }
    return nullptr;
}

Point rootPointFromToolkit(double x, double y) {
    // The clamp keeps the casts to int in range. This whole-number point only finds the screen;
    // the result is computed from x and y themselves.
    const QPoint p(static_cast<int>(clampToInteger(x, -1'000'000, 1'000'000)),
                   static_cast<int>(clampToInteger(y, -1'000'000, 1'000'000)));
    const QScreen* s = QGuiApplication::screenAt(p);
    if (!s) return {x, y};
    const double dpr = s->devicePixelRatio();
    const QPoint o = s->geometry().topLeft();
    return {o.x() + (x - o.x()) * dpr, o.y() + (y - o.y()) * dpr};
}

// The reverse of rootPointFromToolkit for a rectangle on `screen`: with scale 2 and a screen
// starting at root x 1920, root x 2120 becomes 1920 + 200 / 2 = 2020, and the size is halved.
Rect toolkitRectFromRoot(const Rect& root, const ScreenInfo& screen, const ScreenLayout& layout) {
    const Rect screenRoot = layout.toRoot(screen.frame);
    const double k = screen.scale;
    return Rect(screenRoot.minX() + (root.minX() - screenRoot.minX()) / k,
                screenRoot.minY() + (root.minY() - screenRoot.minY()) / k, root.width() / k, root.height() / k);
}

}  // namespace quill
