#include "platform/desktop/ToolkitScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace quill {

ScreenLayout currentScreenLayout() {
    std::vector<RawScreen> raw;
    std::size_t primaryIndex = 0;
    const auto screens = QGuiApplication::screens();
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QScreen* s = screens[i];
        if (s == primary) primaryIndex = static_cast<std::size_t>(i);
        // A scaled screen keeps its device-pixel origin; only distances from it are scaled.
        const double dpr = s->devicePixelRatio();
        const QRect g = s->geometry();
        const QRect a = s->availableGeometry();
        raw.push_back(RawScreen{
            s->name().toStdString(), Rect(g.x(), g.y(), g.width() * dpr, g.height() * dpr),
            Rect(g.x() + (a.x() - g.x()) * dpr, g.y() + (a.y() - g.y()) * dpr, a.width() * dpr, a.height() * dpr),
            s->refreshRate(), dpr});
    }
    return makeScreenLayout(raw, primaryIndex);
}

Point rootPointFromToolkit(double x, double y) {
    const QPoint p(static_cast<int>(clampToInteger(x, -1'000'000, 1'000'000)),
                   static_cast<int>(clampToInteger(y, -1'000'000, 1'000'000)));
    const QScreen* s = QGuiApplication::screenAt(p);
    if (!s) return {x, y};
    const double dpr = s->devicePixelRatio();
    const QPoint o = s->geometry().topLeft();
    return {o.x() + (x - o.x()) * dpr, o.y() + (y - o.y()) * dpr};
}

}  // namespace quill
