/*
 * Connects Qt's live screens with the layout code: it copies them into RawScreen values in device
 * pixels, has the layout built from those, and finds the way back from a layout's screen to Qt's.
 * The list is fetched anew on each call, so results follow screens that come and go.
 */
#include "platform/desktop/ToolkitScreens.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace quill {

namespace {

std::vector<RawScreen> rawToolkitScreens(const QList<QScreen*>& screens) {
    std::vector<RawScreen> raw;
    for (const QScreen* s : screens) {
        // A scaled screen keeps its device-pixel origin; only distances from it are scaled.
        const double dpr = s->devicePixelRatio();
        const QRect g = s->geometry();
        const QRect a = s->availableGeometry();
        // With a ratio of 1.5, a 1280x800 screen becomes 1920x1200, and a work area starting 40
        // units below its top starts 60 pixels below it.
        raw.push_back(RawScreen{
            s->name().toStdString(), Rect(g.x(), g.y(), g.width() * dpr, g.height() * dpr),
            Rect(g.x() + (a.x() - g.x()) * dpr, g.y() + (a.y() - g.y()) * dpr, a.width() * dpr, a.height() * dpr),
            s->refreshRate(), dpr});
    }
    return raw;
}

std::size_t primaryIndexOf(const QList<QScreen*>& screens) {
    const auto found = std::find(screens.begin(), screens.end(), QGuiApplication::primaryScreen());
    return found == screens.end() ? 0 : static_cast<std::size_t>(found - screens.begin());
}

}  // namespace

ScreenLayout currentScreenLayout() {
    const auto screens = QGuiApplication::screens();
    return makeScreenLayout(rawToolkitScreens(screens), primaryIndexOf(screens));
}

QScreen* toolkitScreenFor(const ScreenInfo& screen) {
    const auto screens = QGuiApplication::screens();
    const auto raw = rawToolkitScreens(screens);
    const std::size_t primary = primaryIndexOf(screens);
    // Both calls need the same `raw` and `primary`: only then does order[i] give the place in Qt's
    // list of the layout's screen i.
    const auto order = layoutOrder(raw, primary);
    const auto layout = makeScreenLayout(raw, primary);
    for (std::size_t i = 0; i < layout.screens.size() && i < order.size(); ++i) {
        if (layout.screens[i].identifier == screen.identifier) return screens[static_cast<qsizetype>(order[i])];
    }
    return nullptr;
}

Point rootPointFromToolkit(double x, double y) {
    const QPoint p(static_cast<int>(clampToInteger(x, -1'000'000, 1'000'000)),
                   static_cast<int>(clampToInteger(y, -1'000'000, 1'000'000)));
    const QScreen* s = QGuiApplication::screenAt(p);
    // A point outside all screens has no ratio to apply and is returned as it came.
    if (!s) return {x, y};
    const double dpr = s->devicePixelRatio();
    const QPoint o = s->geometry().topLeft();
    // On a screen starting at x 1920 with ratio 2, x 2020 becomes 1920 + 100 * 2 = 2120.
    return {o.x() + (x - o.x()) * dpr, o.y() + (y - o.y()) * dpr};
}

}  // namespace quill
