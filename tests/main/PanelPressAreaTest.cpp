/*
 * Checks the two steps by which a panel's press area is found: panelPressShape reduces a picture
 * to what its area depends on, and panelPressArea measures that shape. The first test compares
 * shapes before and after a change, since equal shapes mean an earlier measurement can be kept.
 * The second measures a still picture once, then paints the same picture in wind at many moments
 * and looks for the painted spots within that one area.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "decorations/art/DecorationArtwork.h"
#include "main/PanelPressArea.h"
#include "platform/gfx/PaintedArea.h"

namespace quill {
namespace {

DecorationPanelPicture itemPicture(DecorationKind kind, double scale = 1) {
    DecorationItem item;
    item.kind = kind;
    item.scale = scale;
    DecorationPanelPicture picture;
    picture.anchor = {300, 400};
    // A negative inset widens the frame, here by 40 on each side, which leaves room around the
    // item for what sways past its bounds.
    picture.worldFrame = DecorationArtwork::bounds(item, picture.anchor).insetBy(-40, -40);
    picture.inputArea = {picture.worldFrame};
    picture.item = item;
    return picture;
}

// Callers vary the age alone, so a difference in shape can come only from melting.
DecorationPanelPicture snowmanPicture(double visibleAge) {
    SnowStack stack;
    stack.id = 4;
    stack.sizes = {20, 15, 10};
    stack.visibleAge = visibleAge;
    DecorationPanelPicture picture;
    picture.anchor = {200, 300};
    picture.worldFrame = Rect(170, 220, 60, 80);
    picture.inputArea = {picture.worldFrame};
    picture.stack = stack;
    return picture;
}

// An animated panel is measured again only when something that moves its press area changed.
TEST(PanelPressAreaTest, TheShapeIgnoresTheMomentButNotThePlace) {
    using Change = std::function<void(DecorationPanelPicture&)>;
    // One edit to a copy of picture; same says whether the shape must stay equal. For the snowman,
    // ages 10 and 800 must match, and so must 1001 and 1003, while 1001 and 1031 must not.
    struct Case {
        const char* what;
        DecorationPanelPicture picture;
        Change change;
        bool same;
    };
    const DecorationPanelPicture tree = itemPicture(DecorationKind::tree);
    const Case cases[] = {
        {"time, wind and swirl", tree,
         [](DecorationPanelPicture& p) {
             p.time = 12.5;
             p.wind = -300;
             p.globeTime = 0.4;
         },
         true},
        {"moved", tree, [](DecorationPanelPicture& p) { p.anchor.x += 1; }, false},
        {"carried along with its panel", tree,
         [](DecorationPanelPicture& p) {
             // Frame, anchor and input area shift together: the anchor goes from (300, 400) to
             // (337.5, 388) but keeps its distance to the frame's origin, so the shape stays
             // equal.
             p.worldFrame = p.worldFrame.offsetBy(37.5, -12);
             p.anchor = {p.anchor.x + 37.5, p.anchor.y - 12};
             p.inputArea = {p.worldFrame};
         },
         true},
        {"selected", tree, [](DecorationPanelPicture& p) { p.selected = true; }, false},
        {"scaled", tree, [](DecorationPanelPicture& p) { p.item->scale = 1.5; }, false},
        {"input area cut", tree, [](DecorationPanelPicture& p) { p.inputArea = {Rect(0, 0, 1, 1)}; }, false},
        {"motion turned off", tree, [](DecorationPanelPicture& p) { p.animated = false; }, false},
        {"a snowman ageing before it melts", snowmanPicture(10),
         [](DecorationPanelPicture& p) { p.stack->visibleAge = 800; }, true},
        {"a melting snowman within a step", snowmanPicture(1001),
         [](DecorationPanelPicture& p) { p.stack->visibleAge = 1003; }, true},
        {"a melting snowman a step on", snowmanPicture(1001),
         [](DecorationPanelPicture& p) { p.stack->visibleAge = 1031; }, false},
    };
    for (const Case& t : cases) {
        DecorationPanelPicture changed = t.picture;
        t.change(changed);
        EXPECT_EQ(panelPressShape(t.picture) == panelPressShape(changed), t.same) << t.what;
    }
}

bool covered(const std::vector<Rect>& area, Point p) {
    for (const Rect& r : area) {
        if (r.contains(p)) return true;
    }
    return false;
}

// Measured once at rest, the area still holds every pose the item sways through in a gale; the
// largest items swing furthest from their anchor.
TEST(PanelPressAreaTest, ASwayingItemStaysWithinItsPressArea) {
    for (const DecorationKind kind : {DecorationKind::tree, DecorationKind::boat}) {
        DecorationPanelPicture picture = itemPicture(kind, DecorationItem::maxScale);
        // The area counts from the panel's frame; the drawing below from the world.
        const auto area = panelPressArea(panelPressShape(picture));
        ASSERT_FALSE(area.empty());
        const Point o = picture.worldFrame.origin;
        // Set only after the area was measured, so the area knows nothing of the wind.
        picture.wind = 400;
        for (int step = 0; step < 24; ++step) {
            // Twenty-four steps of pi/12 go once through 2 pi of time; step 6, for one, is pi/2.
            picture.time = step * std::numbers::pi / 12;
            const auto drawn =
                paintedArea(picture.worldFrame, 2, 0.1, [&](GraphicsContext& c) { drawPanelPicture(picture, c); });
            for (const Rect& r : drawn) {
                // Subtracting the frame's origin brings the painted rect into the panel's own
                // coordinates; its centre stands for the whole rect.
                const Point centre{r.midX() - o.x, r.midY() - o.y};
                EXPECT_TRUE(covered(area, centre))
                    << static_cast<int>(kind) << " at " << picture.time << ": " << centre.x << "," << centre.y;
            }
        }
    }
}

}  // namespace
}  // namespace quill
