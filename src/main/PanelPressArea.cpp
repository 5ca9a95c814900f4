#include "main/PanelPressArea.h"

#include <algorithm>
#include <cmath>

#include "decorations/art/DecorationArtwork.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/PaintedArea.h"
#include "snow/SnowStack.h"
#include "snow/art/SnowmanArtwork.h"

namespace quill {

namespace {

// Squares of this size (points) in which a panel's item counts as drawn, from this opacity, and
// how far around it a press still catches it (a thin wire or a stick arm).
constexpr double pressCell = 2;
constexpr double pressAlphaFloor = 0.1;
constexpr double pressReach = 3;
// The most a swaying item turns about its anchor (radians): the wind's sway plus a boat's rocking.
constexpr double pressSwayTilt = 0.08;
// Melting changes a snowman's press area in steps of this many seconds of its age.
constexpr double pressMeltStep = 10;

}  // namespace

void drawPanelPicture(const DecorationPanelPicture& picture, GraphicsContext& context) {
    if (picture.item) {
        DecorationArtwork::draw(*picture.item, picture.anchor, picture.time, picture.wind, picture.animated,
                                picture.globeTime, picture.selected, context);
    } else if (picture.stack) {
        SnowArtwork::drawStack(*picture.stack, picture.anchor, picture.time, picture.wind, picture.animated, context);
    }
}

DecorationPanelPicture panelPressShape(DecorationPanelPicture picture) {
    picture.time = 0;
    picture.wind = 0;
    picture.globeTime = 0;
    const Point o = picture.worldFrame.origin;
    if (std::isfinite(o.x) && std::isfinite(o.y)) {
        picture.worldFrame = picture.worldFrame.offsetBy(-o.x, -o.y);
        picture.anchor = {picture.anchor.x - o.x, picture.anchor.y - o.y};
        for (Rect& a : picture.inputArea) a = a.offsetBy(-o.x, -o.y);
    }
    if (picture.stack) {
        // Age shows only as melting, between its start and end.
        double& age = picture.stack->visibleAge;
        if (!(age > SnowStack::meltStart)) {
            age = 0;
        } else {
            age = std::min(
                SnowStack::meltEnd,
                SnowStack::meltStart + std::ceil((age - SnowStack::meltStart) / pressMeltStep) * pressMeltStep);
        }
    }
    return picture;
}

std::vector<Rect> panelPressArea(const DecorationPanelPicture& shape) {
    DecorationPanelPicture still = shape;
    still.animated = false;
    const auto painted = paintedArea(still.worldFrame, pressCell, pressAlphaFloor,
                                     [&](GraphicsContext& context) { drawPanelPicture(still, context); });
    const bool sways = shape.animated && shape.item && shape.item->kind != DecorationKind::lights;
    std::vector<Rect> out;
    for (const Rect& p : painted) {
        double reach = pressReach;
        if (sways) {
            const double dx = std::max(std::abs(p.minX() - shape.anchor.x), std::abs(p.maxX() - shape.anchor.x));
            const double dy = std::max(std::abs(p.minY() - shape.anchor.y), std::abs(p.maxY() - shape.anchor.y));
            reach += pressSwayTilt * std::hypot(dx, dy);
        }
        const Rect grown = p.insetBy(-reach, -reach);
        for (const Rect& a : shape.inputArea) {
            const Rect r = grown.intersection(a);
            if (!r.isEmpty()) out.push_back(r);
        }
    }
    return out;
}

}  // namespace quill
