/*
 * Draws small scenes through a GraphicsContext into an image and probes single pixels, chosen so
 * that a wrong default, rule or unit would change them. The scenes cover path filling, clips,
 * strokes, saved state, transforms, gradients, images, antialiasing and non-finite input. Colours
 * go in as components from 0 to 1 and are compared as 8-bit values, with a tolerance where pixel
 * centres or rounding shift the result. State set inside a StateGuard's scope ends with that
 * scope, so several tests paint again after it to see what came back.
 */
#include <gtest/gtest.h>

#include <array>
#include <numbers>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::pixel;
using quill::testing::render;
using quill::testing::rgba8;

namespace {

constexpr Rgba red{1, 0, 0, 1};
constexpr Rgba blue{0, 0, 1, 1};
constexpr Rgba green{0, 1, 0, 1};
constexpr Rgba white{1, 1, 1, 1};
constexpr Rgba black{0, 0, 0, 1};
// What a pixel holds when nothing has painted it, since render starts from a transparent image.
const QColor clear = rgba8(0, 0, 0, 0);

}  // namespace

TEST(GraphicsContext, NonZeroWindingByDefaultEvenOddOnRequest) {
    // Two nested squares drawn the same way round: the inner one is a hole only under even-odd.
    const auto draw = [](std::optional<FillRule> rule) {
        return render(60, 60, [&](GraphicsContext& ctx) {
            ctx.setFillColor(red);
            ctx.addRect({10, 10, 40, 40});
            ctx.addRect({20, 20, 20, 20});
            // Without a rule the plain overload runs, so nullopt tests the default itself and not
            // a rule that happens to equal it.
            if (rule) {
                ctx.fillPath(*rule);
            } else {
                ctx.fillPath();
            }
        });
    };
    for (const auto& image : {draw(std::nullopt), draw(FillRule::winding)}) {
        EXPECT_PIXEL(image, 30, 30, rgba8(255, 0, 0), 0);
        EXPECT_PIXEL(image, 15, 15, rgba8(255, 0, 0), 0);
    }
    const QImage evenOdd = draw(FillRule::evenOdd);
    // Both squares enclose (30, 30), giving a winding count of 2: not zero, so filled above, but
    // even, so a hole here.
    EXPECT_PIXEL(evenOdd, 30, 30, clear, 0);
    EXPECT_PIXEL(evenOdd, 15, 15, rgba8(255, 0, 0), 0);
}

TEST(GraphicsContext, ClipsIntersectAndGuardsRestoreThem) {
    const QImage image = render(100, 20, [](GraphicsContext& ctx) {
        GraphicsContext::StateGuard outer(ctx);
        ctx.clipToRect({0, 0, 50, 20});
        {
            GraphicsContext::StateGuard inner(ctx);
            // The centre is (125, 50) and the radii are 100 and 150, so within this strip the left
            // edge runs from about x = 31 at the top to 27 at the bottom. Column 10 is outside it
            // and column 40 inside.
            ctx.addEllipse({25, -100, 200, 300});  // a path clip narrows just the same
            ctx.clipToPath();
            ctx.setFillColor(red);
            ctx.fillRect({0, 0, 100, 20});
        }
        // Back to the outer clip only: the blue shows left of 25 but still not past 50.
        ctx.setFillColor(blue);
        // Only the top half is repainted, so row 15 still shows what the inner clip let through.
        ctx.addRect({0, 0, 100, 10});
        ctx.fillPath();
    });
    EXPECT_PIXEL(image, 10, 5, rgba8(0, 0, 255), 0);
    EXPECT_PIXEL(image, 40, 5, rgba8(0, 0, 255), 0);
    EXPECT_PIXEL(image, 40, 15, rgba8(255, 0, 0), 0);
    EXPECT_PIXEL(image, 10, 15, clear, 0);
    EXPECT_PIXEL(image, 60, 5, clear, 0);
    EXPECT_PIXEL(image, 60, 15, clear, 0);
}

TEST(GraphicsContext, ClipToAnEmptyPathHidesEverythingUntilRestored) {
    const QImage image = render(20, 20, [](GraphicsContext& ctx) {
        ctx.setFillColor(red);
        {
            GraphicsContext::StateGuard guard(ctx);
            // No path has been added, and clipping to nothing must leave nothing visible rather
            // than count as having no clip.
            ctx.clipToPath();
            ctx.fillRect({0, 0, 20, 20});
        }
        ctx.fillRect({0, 0, 10, 20});
    });
    EXPECT_PIXEL(image, 5, 5, rgba8(255, 0, 0), 0);
    EXPECT_PIXEL(image, 15, 5, clear, 0);
}

TEST(GraphicsContext, ButtCapsByDefault) {
    struct Case {
        // nullopt leaves the cap unset, so that the context's own default is drawn.
        std::optional<LineCap> cap;
        bool pastEnd;
    };
    for (const Case c : {Case{std::nullopt, false}, Case{LineCap::butt, false}, Case{LineCap::square, true},
                         Case{LineCap::round, true}}) {
        const QImage image = render(100, 40, [&](GraphicsContext& ctx) {
            ctx.setStrokeColor(black);
            ctx.setLineWidth(10);
            if (c.cap) ctx.setLineCap(*c.cap);
            ctx.strokeLine({20, 20}, {80, 20});
        });
        EXPECT_EQ(alphaAt(image, 50, 20), 255);
        // Half the line width is 5, so square and round caps reach from x = 20 back to 15 and
        // fully cover pixel 17, while a butt cap stops at 20. Pixel 83 mirrors this at the other
        // end.
        EXPECT_EQ(alphaAt(image, 17, 20) == 255, c.pastEnd) << "cap " << (c.cap ? int(*c.cap) : -1);
        EXPECT_EQ(alphaAt(image, 83, 20) == 255, c.pastEnd);
    }
}

TEST(GraphicsContext, MiterJoinsWithLimitTenByDefault) {
    // Two strokes meeting at 20 degrees: the miter reaches 2 / sin(10°) = 11.5 pt past the vertex,
    // a ratio of 5.76, which limit 10 keeps and limit 5 turns into a bevel.
    const auto draw = [](std::optional<LineJoin> join, std::optional<double> limit) {
        return render(140, 100, [&](GraphicsContext& ctx) {
            ctx.setStrokeColor(black);
            ctx.setLineWidth(4);
            if (join) ctx.setLineJoin(*join);
            if (limit) ctx.setMiterLimit(*limit);
            // Half of the 20 degrees between the strokes: each one leaves the vertex at 10 degrees
            // above or below the horizontal.
            const double half = 10 * std::numbers::pi / 180;
            const std::array<Point, 3> points{Point{100 - 80 * std::cos(half), 50 - 80 * std::sin(half)},
                                              Point{100, 50},
                                              Point{100 - 80 * std::cos(half), 50 + 80 * std::sin(half)}};
            ctx.addPolyline(points);
            ctx.strokePath();
        });
    };
    // 108 lies well inside the miter's point and well outside a bevel or round join.
    EXPECT_GT(alphaAt(draw(std::nullopt, std::nullopt), 108, 50), 128);
    // The spike is symmetrical about y = 50, the top edge of row 50, so only its lower half falls
    // in this pixel. That covers about 53% of it, or alpha 135, which is why the threshold is as
    // low as 128.
    EXPECT_GT(alphaAt(draw(LineJoin::miter, 10), 108, 50), 128);
    EXPECT_EQ(alphaAt(draw(LineJoin::miter, 5), 108, 50), 0);
    EXPECT_EQ(alphaAt(draw(LineJoin::bevel, std::nullopt), 108, 50), 0);
    // A round join reaches just half the line width past the vertex, to x = 102, and a bevel not
    // even that far.
    EXPECT_EQ(alphaAt(draw(LineJoin::round, std::nullopt), 108, 50), 0);
}

TEST(GraphicsContext, FillAndStrokeColoursAndLineWidthSurviveAGuard) {
    const QImage image = render(60, 60, [](GraphicsContext& ctx) {
        ctx.setFillColor(red);
        ctx.setStrokeColor(blue);
        ctx.setLineWidth(4);
        {
            GraphicsContext::StateGuard guard(ctx);
            ctx.setFillColor(green);
            ctx.setStrokeColor(white);
            ctx.setLineWidth(20);
            ctx.fillRect({0, 0, 5, 5});  // the changed colours were really in use
        }
        ctx.addRect({10, 10, 40, 40});
        ctx.fillAndStrokePath();
    });
    EXPECT_PIXEL(image, 2, 2, rgba8(0, 255, 0), 0);
    EXPECT_PIXEL(image, 30, 30, rgba8(255, 0, 0), 0);
    // The stroke is centred on the rectangle's edge and covers x = 8 to 12. This pixel lies inside
    // the filled area too, so blue here also shows that the stroke goes on after the fill.
    EXPECT_PIXEL(image, 10, 30, rgba8(0, 0, 255), 0);
    EXPECT_PIXEL(image, 30, 51, rgba8(0, 0, 255), 0);
    EXPECT_PIXEL(image, 30, 54, clear, 0);  // width 4 again, not 20
}

TEST(GraphicsContext, GlobalAlphaReplacesAndIsSavedWithTheState) {
    const QImage image = render(30, 10, [](GraphicsContext& ctx) {
        ctx.setFillColor(black);
        ctx.setAlpha(0.5);
        // Set twice on purpose: if values multiplied, the alpha would be 0.25 and the pixel near
        // 64 instead of 128.
        ctx.setAlpha(0.5);
        ctx.fillRect({0, 0, 10, 10});
        {
            GraphicsContext::StateGuard guard(ctx);
            // Replaces the outer 0.5 as well: 0.2 × 255 = 51, where a product of the two would
            // give about 26.
            ctx.setAlpha(0.2);
            ctx.fillRect({10, 0, 10, 10});
        }
        EXPECT_DOUBLE_EQ(ctx.alpha(), 0.5);
        ctx.fillRect({20, 0, 10, 10});
    });
    EXPECT_NEAR(alphaAt(image, 5, 5), 128, 1);
    EXPECT_NEAR(alphaAt(image, 15, 5), 51, 1);
    EXPECT_NEAR(alphaAt(image, 25, 5), 128, 1);
}

TEST(GraphicsContext, TransformsUseRadiansAndComeBackWithTheGuard) {
    const QImage image = render(100, 100, [](GraphicsContext& ctx) {
        ctx.setFillColor(black);
        {
            GraphicsContext::StateGuard guard(ctx);
            ctx.translate(50, 50);
            ctx.rotate(std::numbers::pi / 2);  // +x turns toward +y: the bar points down
            ctx.fillRect({0, -2, 30, 4});
            // The newest transform applies to points first: (1, 0) is doubled to (2, 0), turned to
            // (0, 2), then moved to (50, 52).
            ctx.concat({2, 0, 0, 2, 0, 0});
            // cos(π/2) comes out near 6e-17 rather than 0, but that vanishes when added to 50, so
            // x can be compared exactly.
            EXPECT_EQ(ctx.transform().apply({1, 0}).x, 50);
            EXPECT_NEAR(ctx.transform().apply({1, 0}).y, 52, 1e-9);
        }
        EXPECT_EQ(ctx.transform(), AffineTransform{});
        ctx.fillRect({0, 0, 4, 4});
    });
    EXPECT_EQ(alphaAt(image, 50, 70), 255);
    // The bar would lie here if it were not turned, or if the angle were read as degrees, since
    // 1.57 degrees barely tilts it.
    EXPECT_EQ(alphaAt(image, 70, 50), 0);
    EXPECT_EQ(alphaAt(image, 2, 2), 255);
}

TEST(GraphicsContext, ArcsRunTowardGrowingOrShrinkingAngles) {
    const auto draw = [](ArcDirection direction) {
        return render(100, 100, [&](GraphicsContext& ctx) {
            ctx.setStrokeColor(black);
            ctx.setLineWidth(4);
            ctx.addArc({50, 50}, 30, 0, std::numbers::pi / 2, direction);
            ctx.strokePath();
        });
    };
    // Offset of the arc's midpoint at 45 degrees: 30 / √2 = 21.2 along both axes. With y growing
    // downward, positive offsets are below and right of the centre.
    const double d = 30 / std::numbers::sqrt2;
    const QImage increasing = draw(ArcDirection::increasing);
    EXPECT_GT(alphaAt(increasing, 50 + d, 50 + d), 128);  // below right on screen
    EXPECT_EQ(alphaAt(increasing, 50, 20), 0);
    const QImage decreasing = draw(ArcDirection::decreasing);
    EXPECT_EQ(alphaAt(decreasing, 50 + d, 50 + d), 0);
    // Width 4 around radius 30 covers distances 28 to 32 from the centre, and this pixel's centre
    // lies about 28.5 away.
    EXPECT_GT(alphaAt(decreasing, 50, 21), 128);  // the long way round, over the top
    EXPECT_GT(alphaAt(decreasing, 21, 50), 128);
}

TEST(GraphicsContext, LinearGradientExtendsOnlyWhereAsked) {
    const Gradient gradient{{0, red}, {1, blue}};
    struct Case {
        GradientExtension extension;
        QColor before, after;
    };
    const Case cases[] = {
        {GradientExtension::none, clear, clear},
        {GradientExtension::drawsBeforeStart, rgba8(255, 0, 0), clear},
        {GradientExtension::drawsAfterEnd, clear, rgba8(0, 0, 255)},
        {GradientExtension::both, rgba8(255, 0, 0), rgba8(0, 0, 255)},
    };
    for (const auto& c : cases) {
        const QImage image = render(100, 20, [&](GraphicsContext& ctx) {
            // The axis lies on y = 0 but the samples are taken at y = 10: each colour also spreads
            // at right angles to the axis.
            ctx.drawLinearGradient(gradient, {25, 0}, {75, 0}, c.extension);
        });
        EXPECT_PIXEL(image, 10, 10, c.before, 0);
        EXPECT_PIXEL(image, 90, 10, c.after, 0);
        // Colour is taken at the pixel's centre: (26.5 - 25) / 50 = 0.03 gives about (247, 0, 8),
        // within the tolerance.
        EXPECT_PIXEL(image, 26, 10, rgba8(250, 0, 5), 4);
        EXPECT_PIXEL(image, 50, 10, rgba8(128, 0, 128), 4);
    }
}

TEST(GraphicsContext, GradientFillsOnlyTheClipAndInterpolatesUnpremultiplied) {
    // From transparent white to opaque black: halfway is half-transparent grey, not black.
    const Gradient gradient{{0, {1, 1, 1, 0}}, {1, black}};
    const QImage image = render(100, 20, [&](GraphicsContext& ctx) {
        GraphicsContext::StateGuard guard(ctx);
        ctx.clipToRect({0, 0, 100, 10});
        ctx.drawLinearGradient(gradient, {0, 0}, {100, 0}, GradientExtension::both);
    });
    // Premultiplied, transparent white is all zeros, so mixing in that form would give black at
    // half alpha instead of this grey.
    EXPECT_PIXEL(image, 50, 5, rgba8(127, 127, 127, 128), 3);
    EXPECT_PIXEL(image, 50, 15, clear, 0);
}

TEST(GraphicsContext, RadialGradientRunsBetweenTwoCircles) {
    const Gradient gradient{{0, white}, {1, black}};
    // Concentric: radius 0 to 20 around (50, 50).
    const auto concentric = [&](GradientExtension extension, double startRadius = 0) {
        return render(100, 100, [&](GraphicsContext& ctx) {
            ctx.drawRadialGradient(gradient, {50, 50}, startRadius, {50, 50}, 20, extension);
        });
    };
    const QImage plain = concentric(GradientExtension::none);
    // The pixel's centre is 0.7 away from the gradient's, which already darkens white by about 9
    // levels.
    EXPECT_PIXEL(plain, 50, 50, rgba8(255, 255, 255), 16);
    EXPECT_PIXEL(plain, 60, 50, rgba8(128, 128, 128), 8);
    EXPECT_PIXEL(plain, 80, 50, clear, 0);
    EXPECT_PIXEL(concentric(GradientExtension::drawsAfterEnd), 80, 50, rgba8(0, 0, 0), 0);

    // A start circle of radius 10: inside it is before the start.
    EXPECT_PIXEL(concentric(GradientExtension::none, 10), 50, 50, clear, 0);
    EXPECT_PIXEL(concentric(GradientExtension::drawsBeforeStart, 10), 50, 50, rgba8(255, 255, 255), 0);
    // Here t counts from the start circle: the pixel's centre is 15.5 away, so t = (15.5 - 10) /
    // (20 - 10) = 0.55.
    EXPECT_PIXEL(concentric(GradientExtension::none, 10), 65, 50, rgba8(128, 128, 128), 16);

    // An off-centre start point keeps the first colour at that point, as a highlight needs.
    const QImage highlight = render(100, 100, [&](GraphicsContext& ctx) {
        ctx.drawRadialGradient(gradient, {40, 40}, 0, {50, 50}, 30, GradientExtension::drawsAfterEnd);
    });
    EXPECT_PIXEL(highlight, 40, 40, rgba8(255, 255, 255), 16);
    // At t = 0.8 the circle's centre is 40 + 0.8 × 10 = 48 on both axes and its radius 24. (65,
    // 65) is 17 × √2 = 24.04 from there, and the grey is 0.2 × 255 = 51.
    EXPECT_PIXEL(highlight, 65, 65, rgba8(51, 51, 51), 8);  // on the circle of t = 0.8
    EXPECT_PIXEL(highlight, 95, 95, rgba8(0, 0, 0), 0);

    // Two circles side by side without extension: only the cone between them is painted.
    const QImage cone = render(100, 100, [&](GraphicsContext& ctx) {
        ctx.drawRadialGradient(gradient, {20, 50}, 5, {80, 50}, 10, GradientExtension::none);
    });
    EXPECT_EQ(alphaAt(cone, 50, 50), 255);
    // Halfway along, the cone reaches only about 7.5 above and below y = 50.
    EXPECT_EQ(alphaAt(cone, 50, 20), 0);
    EXPECT_EQ(alphaAt(cone, 95, 50), 0);
    EXPECT_EQ(alphaAt(cone, 8, 50), 0);
}

TEST(GraphicsContext, RoundedRectRadiusIsClampedToHalfOfEachSide) {
    // 80 × 20 with radius 30 is drawn with radius 10 at every corner: circular, not stretched.
    for (bool asPath : {false, true}) {
        const QImage image = render(100, 100, [&](GraphicsContext& ctx) {
            ctx.setFillColor(black);
            if (asPath) {
                ctx.addRoundedRect({10, 40, 80, 20}, 30);
                ctx.fillPath();
            } else {
                ctx.fillRoundedRect({10, 40, 80, 20}, 30);
            }
        });
        // If the corner were stretched to 30 wide and 10 high, its edge would still be more than a
        // pixel below the top here and leave this pixel partly covered.
        EXPECT_EQ(alphaAt(image, 25, 41), 255);  // past the corner: the straight top edge
        EXPECT_EQ(alphaAt(image, 11, 41), 0);    // cut off by the corner
        EXPECT_GT(alphaAt(image, 10, 49), 200);  // the corner's arc ends at half height
        EXPECT_EQ(alphaAt(image, 50, 50), 255);
    }
}

TEST(GraphicsContext, ClearMakesPixelsTransparentInsideTheClip) {
    const QImage image = render(100, 100, [](GraphicsContext& ctx) {
        ctx.setFillColor(red);
        ctx.fillRect({0, 0, 100, 100});
        ctx.clearRect({0, 0, 20, 20});
        GraphicsContext::StateGuard guard(ctx);
        ctx.clipToRect({50, 50, 50, 50});
        // Takes no rectangle, so the clip alone bounds it: the lower right quarter goes and the
        // upper right stays red.
        ctx.clear();
    });
    EXPECT_PIXEL(image, 10, 10, clear, 0);
    EXPECT_PIXEL(image, 30, 30, rgba8(255, 0, 0), 0);
    EXPECT_PIXEL(image, 75, 75, clear, 0);
    EXPECT_PIXEL(image, 75, 25, rgba8(255, 0, 0), 0);
}

TEST(GraphicsContext, ImagesAreDrawnUprightAndSmoothlyScaled) {
    QImage source(2, 2, QImage::Format_ARGB32_Premultiplied);
    source.setPixelColor(0, 0, Qt::red);
    source.setPixelColor(1, 0, Qt::red);
    source.setPixelColor(0, 1, Qt::blue);
    source.setPixelColor(1, 1, Qt::blue);
    const QImage image = render(100, 40, [&](GraphicsContext& ctx) {
        ctx.drawImage(source, {0, 0, 40, 40});
        ctx.drawImage(source, {50, 0, 40, 40}, {0, 1, 2, 1});  // the bottom row alone
    });
    // The centres of the two source rows land at y = 10 and 30. Rows 2 and 38 lie outside the
    // blend between them and can be matched exactly.
    EXPECT_PIXEL(image, 20, 2, rgba8(255, 0, 0), 0);
    EXPECT_PIXEL(image, 20, 38, rgba8(0, 0, 255), 0);
    const QColor middle = pixel(image, 20, 20);  // blended, not a hard step
    EXPECT_GT(middle.red(), 40);
    EXPECT_GT(middle.blue(), 40);
    // Exact blue this near the top edge means that smoothing took nothing from the red row just
    // outside the source rectangle.
    EXPECT_PIXEL(image, 70, 2, rgba8(0, 0, 255), 0);
}

TEST(GraphicsContext, EdgesAreAntialiased) {
    const QImage image = render(40, 40, [](GraphicsContext& ctx) {
        ctx.setFillColor(black);
        ctx.fillEllipse({5, 5, 30, 30});
    });
    int partial = 0;
    for (int y = 0; y < 40; ++y) {
        // Counts pixels that are neither empty nor full. The circle's outline is about 94 long, so
        // soft edges give well over 40, and hard ones none.
        for (int x = 0; x < 40; ++x) partial += alphaAt(image, x, y) > 0 && alphaAt(image, x, y) < 255;
    }
    EXPECT_GT(partial, 40);
    // The same holds for a clip: a gradient clipped to a circle gets soft edges too.
    const QImage clipped = render(40, 40, [](GraphicsContext& ctx) {
        ctx.addEllipse({5, 5, 30, 30});
        ctx.clipToPath();
        // Both stops are opaque black, so partial alpha can come only from the clip's edge.
        ctx.drawLinearGradient(Gradient{{0, black}, {1, black}}, {0, 0}, {40, 0}, GradientExtension::both);
    });
    int partialClipped = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) partialClipped += alphaAt(clipped, x, y) > 0 && alphaAt(clipped, x, y) < 255;
    }
    EXPECT_GT(partialClipped, 40);
}

TEST(GraphicsContext, SmallEllipsesKeepTheirAreaAndSoftEdges) {
    // Radii 1.5 to 10 pixels, directly and through a scale, cover π·a·b of coverage.
    for (const double radius : {1.5, 3.0, 6.0, 10.0}) {
        for (const double scale : {1.0, 2.0}) {
            const QImage image = render(64, 64, [&](GraphicsContext& ctx) {
                ctx.scale(scale, scale);
                ctx.setFillColor(black);
                // Dividing by the scale keeps the shape on the pixel grid the same in both passes:
                // half-axes of radius and radius / 2.
                ctx.fillEllipse({16.3 / scale, 20.6 / scale, 2 * radius / scale, radius / scale});
            });
            double coverage = 0;
            int partial = 0;
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    // The fill is opaque black, so alpha / 255 is the covered share of a pixel,
                    // and the sum is the area drawn.
                    coverage += alphaAt(image, x, y) / 255.0;
                    partial += alphaAt(image, x, y) > 0 && alphaAt(image, x, y) < 255;
                }
            }
            const double area = std::numbers::pi * radius * radius / 2;
            // The fixed 0.3 matters for the smallest shape: its area is 3.5, of which 5% is less
            // than 0.2 of a pixel.
            EXPECT_NEAR(coverage, area, 0.05 * area + 0.3) << "radius " << radius << " scale " << scale;
            EXPECT_GT(partial, 4);
        }
    }
}

TEST(GraphicsContext, NonFiniteInputDrawsNothingAndLeavesTheStateUsable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QImage image = render(20, 20, [&](GraphicsContext& ctx) {
        ctx.setFillColor({nan, 2, -1, 1});  // clamped: black-green
        // This and the rotation must leave the transform as it was, or the square below would not
        // land on (5, 5).
        ctx.translate(nan, 0);
        ctx.rotate(HUGE_VAL);
        ctx.fillEllipse({nan, 0, 10, 10});
        ctx.moveTo({0, nan});
        // Only the radius is bad, so the rectangle must still be added, and the NaN point before
        // it must not spoil the path.
        ctx.addRoundedRect({0, 0, 10, 10}, nan);
        ctx.fillPath();
        // Extended both ways, this would flood the canvas with red if it were drawn. The clear
        // pixel at (15, 15) shows that it was not.
        ctx.drawRadialGradient(Gradient{{0, red}}, {nan, 0}, 0, {0, 0}, 5, GradientExtension::both);
    });
    EXPECT_PIXEL(image, 5, 5, rgba8(0, 255, 0), 0);
    EXPECT_PIXEL(image, 15, 15, clear, 0);
}
