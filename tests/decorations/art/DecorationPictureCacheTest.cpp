#include <gtest/gtest.h>

#include <QPainter>
#include <limits>

#include "decorations/ChristmasLightLayout.h"
#include "decorations/art/DecorationArtwork.h"
#include "decorations/art/DecorationPictureCache.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"

using namespace quill;
using quill::testing::difference;
using quill::testing::render;

namespace {

QImage vector(const DecorationItem& item, Point at, double scale, double sway) {
    return render(240, 240, [&](GraphicsContext& ctx) {
        ctx.translate(at.x, at.y);
        ctx.scale(scale, scale);
        ctx.rotate(sway);
        DecorationArtwork::drawStillShape(item.kind, ctx);
        if (item.kind == DecorationKind::tree) DecorationArtwork::drawTreeTrimmings(item, ctx);
    });
}

QImage kept(DecorationPictureCache& cache, const DecorationItem& item, Point at, double scale, double sway) {
    return render(240, 240, [&](GraphicsContext& ctx) {
        ctx.translate(at.x, at.y);
        EXPECT_TRUE(cache.draw(item, scale, sway, ctx));
    });
}

}  // namespace

TEST(DecorationPictureCache, KeptPicturesLookLikeTheVectorPictures) {
    DecorationPictureCache cache;
    for (const DecorationKind kind : {DecorationKind::tree, DecorationKind::gift, DecorationKind::snowGlobe,
                                      DecorationKind::gingerbread, DecorationKind::boat}) {
        DecorationItem item{.kind = kind};
        item.treeStar = false;
        for (const double scale : {0.35, 1.0, 1.7}) {
            SCOPED_TRACE(::testing::Message() << rawValue(kind) << " at " << scale);
            // On a quarter pixel the copy is the picture itself.
            const auto same =
                difference(kept(cache, item, {120.25, 200.5}, scale, 0), vector(item, {120.25, 200.5}, scale, 0));
            EXPECT_LE(same.maxChannel, 2);
            // Between quarters it lies at most an eighth of a pixel off; turned, it is resampled.
            const auto near =
                difference(kept(cache, item, {120.1, 200.3}, scale, 0.03), vector(item, {120.1, 200.3}, scale, 0.03));
            EXPECT_NEAR(near.alphaRatio, 1, 0.02);
        }
    }
}

TEST(DecorationPictureCache, TurnedPicturesBlendedByHandMatchThePainter) {
    // A clip of no rectangle leaves the turning to the painter; the image is drawn the same way
    // either way, up to rounding and the painter's coarser weights (sixteenths of a pixel).
    DecorationPictureCache cache;
    for (const DecorationKind kind : {DecorationKind::tree, DecorationKind::gift, DecorationKind::candyCane}) {
        const DecorationItem item{.kind = kind};
        for (const auto& [turn, alpha] : {std::pair{0.035, 1.0}, {-0.02, 0.8}, {0.3, 1.0}, {-2.5, 0.5}}) {
            // Copies: lambdas may not capture structured bindings before C++20 compilers catch up.
            const double sway = turn, opacity = alpha;
            SCOPED_TRACE(::testing::Message() << rawValue(kind) << " turned " << sway << " at " << opacity);
            const auto draw = [&](bool byHand) {
                return render(240, 240, [&](GraphicsContext& ctx) {
                    if (!byHand) {
                        ctx.addEllipse({-400, -400, 1040, 1040});
                        ctx.clipToPath();
                    }
                    ctx.translate(120.25, 160.75);
                    ctx.setAlpha(opacity);
                    EXPECT_TRUE(cache.draw(item, 1.3, sway, ctx));
                });
            };
            const QImage byHand = draw(true);
            const auto d = difference(byHand, draw(false));
            EXPECT_LE(d.maxChannel, 10);
            // The painter rounds a partial opacity down a little.
            EXPECT_NEAR(d.alphaRatio, 1, opacity == 1 ? 0.002 : 0.006);
            // Something was drawn.
            QImage blank(byHand.size(), byHand.format());
            blank.fill(Qt::transparent);
            EXPECT_GT(difference(byHand, blank).maxChannel, 100);
        }
    }
}

TEST(DecorationPictureCache, KeptBulbsLookLikeTheShapesAtEveryGlow) {
    DecorationPictureCache cache;
    for (int color = 0; color < static_cast<int>(ChristmasLightLayout::colors.size()); ++color) {
        for (const double scale : {1.0, 1.7}) {
            // Full strength, the faintest twinkle, and glows between the kept steps.
            for (const double glow : {1.0, 0.44, 0.8013, 0.6371}) {
                SCOPED_TRACE(::testing::Message() << "colour " << color << " at " << scale << " glowing " << glow);
                // Quarter-pixel places, where a copy is the picture itself.
                const auto draw = [&](bool keep) {
                    return render(60, 60, [&](GraphicsContext& ctx) {
                        ctx.translate(20.25, 18.75);
                        ctx.scale(scale, scale);
                        ctx.setAlpha(0.3);
                        if (keep) {
                            EXPECT_TRUE(cache.drawBulb(color, glow, ctx));
                        } else {
                            DecorationArtwork::drawBulb(color, glow, ctx);
                        }
                    });
                };
                const QImage kept = draw(true);
                EXPECT_LE(difference(kept, draw(false)).maxChannel, 2);
                EXPECT_GT(quill::testing::alphaAt(kept, 20.5, 26), 200 * glow);
            }
        }
    }
    render(10, 10, [&](GraphicsContext& ctx) {
        EXPECT_FALSE(cache.drawBulb(-1, 1, ctx));
        EXPECT_FALSE(cache.drawBulb(4, 1, ctx));
    });
}

TEST(DecorationPictureCache, KeptWiresLookLikeTheStrokedWire) {
    DecorationPictureCache cache;
    struct Case {
        double span, sag, scale;
    };
    for (const Case& c : {Case{180, 20, 1}, Case{420, 70, 0.6}, Case{96, -12, 1.7}, Case{150, 0, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.span << " sagging " << c.sag << " at " << c.scale);
        const auto draw = [&](bool keep) {
            return render(300, 160, [&](GraphicsContext& ctx) {
                ctx.translate(150.5, 60.25);
                ctx.scale(c.scale, c.scale);
                if (keep) {
                    EXPECT_TRUE(cache.drawWire(c.span, c.sag, ctx));
                } else {
                    DecorationArtwork::drawWire(c.span, c.sag, ctx);
                }
            });
        };
        const QImage kept = draw(true);
        EXPECT_LE(difference(kept, draw(false)).maxChannel, 2);
        // Both ends are there.
        EXPECT_GT(quill::testing::alphaAt(kept, 150.5 - c.span * c.scale / 2 + 1, 60.5), 100);
        EXPECT_GT(quill::testing::alphaAt(kept, 150.5 + c.span * c.scale / 2 - 1, 60.5), 100);
    }
    // Too large to keep, or not a wire at all: left to the shapes.
    render(10, 10, [&](GraphicsContext& ctx) {
        EXPECT_FALSE(cache.drawWire(1e7, 1e6, ctx));
        EXPECT_FALSE(cache.drawWire(std::numeric_limits<double>::quiet_NaN(), 20, ctx));
    });
}

TEST(DecorationPictureCache, KeepsToItsBudgetAndRefusesTurnedContexts) {
    DecorationPictureCache cache;
    const DecorationItem tree{.kind = DecorationKind::tree};
    // More pictures than fit: the oldest go.
    for (int i = 0; i < 150; ++i) kept(cache, tree, {120, 220}, 2.5 - i * 0.008, 0);
    EXPECT_LE(cache.bytes(), DecorationPictureCache::byteBudget);
    EXPECT_GT(cache.bytes(), DecorationPictureCache::byteBudget / 2);
    render(100, 100, [&](GraphicsContext& ctx) {
        ctx.rotate(0.2);
        EXPECT_FALSE(cache.draw(tree, 1, 0, ctx));
        ctx.rotate(-0.2);
        ctx.scale(1, 2);
        EXPECT_FALSE(cache.draw(tree, 1, 0, ctx));
    });
}

TEST(DecorationPictureCache, TrimmingsMakeTheirOwnPictures) {
    DecorationPictureCache cache;
    DecorationItem dressed{.kind = DecorationKind::tree};
    DecorationItem bare = dressed;
    bare.treeLights = bare.treeBaubles = bare.treeStar = false;
    EXPECT_NE(kept(cache, dressed, {120, 220}, 1, 0), kept(cache, bare, {120, 220}, 1, 0));
    EXPECT_EQ(kept(cache, bare, {120, 220}, 1, 0), kept(cache, bare, {120, 220}, 1, 0));
}

TEST(DecorationPictureCache, PicturesLandWhereTheyShouldInsideAnOffsetPainter) {
    // A child widget paints into its window's image with the painter's own origin moved: the kept
    // picture lands where the same move made by the drawing itself puts it, still or turned.
    DecorationPictureCache cache;
    const DecorationItem gift{.kind = DecorationKind::gift};
    for (const double sway : {0.0, 0.05}) {
        const auto draw = [&](bool movedPainter) {
            QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            if (movedPainter) {
                painter.setViewport(30, 20, 240, 240);
                painter.setWindow(0, 0, 240, 240);
            }
            GraphicsContext ctx(painter);
            if (!movedPainter) ctx.translate(30, 20);
            ctx.translate(60.25, 100.5);
            EXPECT_TRUE(cache.draw(gift, 1, sway, ctx));
            return image;
        };
        SCOPED_TRACE(sway);
        EXPECT_LE(difference(draw(true), draw(false)).maxChannel, 1);
    }
}

TEST(DecorationPictureCache, HighDensitySurfacesGetPicturesAtTheirOwnPixels) {
    // On a surface of two pixels a point the kept picture is as sharp as the vector one.
    const auto draw = [](bool keep) {
        QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        DecorationPictureCache cache;
        const DecorationItem gift{.kind = DecorationKind::gift};
        {
            GraphicsContext ctx(image);
            ctx.translate(60.25, 100.5);
            if (keep) {
                EXPECT_TRUE(cache.draw(gift, 1, 0, ctx));
            } else {
                DecorationArtwork::drawStillShape(gift.kind, ctx);
            }
        }
        image.setDevicePixelRatio(1);
        return image;
    };
    EXPECT_LE(difference(draw(true), draw(false)).maxChannel, 2);
}
