/*
 * Compares two routes to the same picture: filling the current path directly with a gradient, and
 * clipping to that path before drawing the gradient. One drawing routine runs both ways, and the
 * two images may differ only slightly. A second test feeds in gradients with no usable geometry,
 * which must paint nothing yet still use up the path.
 */
#include <gtest/gtest.h>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"

using namespace quill;
using quill::testing::difference;
using quill::testing::render;

namespace {

// Translucent throughout and fully transparent at 0.42, so the red beneath shows through and a
// wrong position or blend alters the result.
const Gradient shade{{0, {1, 1, 1, 0.22}}, {0.42, {1, 1, 1, 0}}, {1, {0, 0, 0, 0.2}}};

}  // namespace

TEST(GradientPathFill, PaintsWhatAClipToThePathLetsThrough) {
    // A rounded rectangle shaded along its diagonal, and an ellipse lit from inside: both lie
    // wholly between their gradients' ends, where extension changes nothing.
    const Rect box{20.3, 14.6, 61, 37};
    const Rect oval{30.5, 20.2, 44, 39};
    const auto draw = [&](bool clip) {
        return render(110, 80, [&](GraphicsContext& ctx) {
            ctx.setFillColor({0.8, 0.1, 0.2, 1});
            ctx.fillRoundedRect(box, 3);
            ctx.setAlpha(0.6);
            ctx.addRoundedRect(box, 3);
            if (clip) {
                GraphicsContext::StateGuard guard(ctx);
                ctx.clipToPath();
                ctx.drawLinearGradient(shade, box.origin, {box.maxX(), box.maxY()}, GradientExtension::none);
            } else {
                ctx.fillPathWithLinearGradient(shade, box.origin, {box.maxX(), box.maxY()});
            }
            // Nothing resets the path here: the ellipse stands alone only if the branch above has
            // used up the rounded rectangle.
            ctx.addEllipse(oval);
            const Point start{oval.minX() + 0.28 * oval.width(), oval.minY() + 0.23 * oval.height()};
            const Point end{oval.minX() + 0.42 * oval.width(), oval.minY() + 0.42 * oval.height()};
            if (clip) {
                GraphicsContext::StateGuard guard(ctx);
                ctx.clipToPath();
                ctx.drawRadialGradient(shade, start, 0, end, 30, GradientExtension::drawsAfterEnd);
            } else {
                ctx.fillPathWithRadialGradient(shade, start, 0, end, 30);
            }
            if (!clip) {
                EXPECT_TRUE(ctx.isPathEmpty());
            }
        });
    };
    const auto d = difference(draw(false), draw(true));
    EXPECT_LE(d.maxChannel, 3);
    EXPECT_NEAR(d.alphaRatio, 1, 0.01);
}

TEST(GradientPathFill, DegenerateGradientsPaintNothingAndDropThePath) {
    const QImage image = render(40, 40, [](GraphicsContext& ctx) {
        ctx.addRect({0, 0, 40, 40});
        // Start and end coincide, so the gradient has no direction to run in.
        ctx.fillPathWithLinearGradient(shade, {10, 10}, {10, 10});
        EXPECT_TRUE(ctx.isPathEmpty());
        ctx.addRect({0, 0, 40, 40});
        // Equal centres and equal radii leave no span between the circles.
        ctx.fillPathWithRadialGradient(shade, {10, 10}, 5, {10, 10}, 5);
        ctx.addRect({0, 0, 40, 40});
        ctx.fillPathWithLinearGradient(shade, {0, 0}, {std::nan(""), 3});
        EXPECT_TRUE(ctx.isPathEmpty());
    });
    // Each path covered the whole canvas, so paint from any of the three fills would show here.
    EXPECT_EQ(quill::testing::alphaAt(image, 20, 20), 0);
}
