#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/HeightFieldRaster.h"
#include "platform/gfx/RenderedImage.h"

using namespace quill;
using quill::testing::difference;
using quill::testing::ImageDifference;
using quill::testing::render;
using quill::testing::renderFineThroughPainter;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

const Gradient powder{{0, {1, 1, 1, 0.98}}, {1, {0.78, 0.87, 0.97, 0.76}}};

// A bed-like field over [lo, hi]: a point every 4.5 or so, its depth easing in over 7 at the ends.
struct Bed {
    std::vector<Point> outline;
    double base = 0;
    double top = 0;
};

Bed makeBed(double lo, double hi, double base, double depth, double bumps) {
    Bed bed{{{lo, base}}, base, base};
    const int n = std::max(static_cast<int>(std::ceil((hi - lo) / 4.5)), 1);
    for (int i = 1; i <= n; ++i) {
        const double x = lo + (hi - lo) * i / n;
        const double h = depth * (1 + bumps * std::sin(x * 0.21)) * std::min(std::min(hi - x, x - lo) / 7, 1.0);
        bed.outline.push_back({x, base - h});
        bed.top = std::min(bed.top, base - h);
    }
    return bed;
}

struct Scene {
    const char* name;
    Bed bed;
    std::vector<Rect> holes;
    std::optional<Rect> extra;
    Point offset;  // the context's translation
    double alpha = 1;
    bool background = false;  // drawn over a half-transparent fill
};

PixelRaster::ClipArea clipOf(const Scene& s) {
    const Bed& b = s.bed;
    const double lo = b.outline.front().x, hi = b.outline.back().x;
    return {{lo, b.top, hi - lo, b.base - b.top + 1}, s.holes, s.extra};
}

void prepare(const Scene& s, GraphicsContext& ctx) {
    if (s.background) {
        ctx.setFillColor({0.2, 0.4, 0.6, 0.5});
        ctx.fillRect({0, 0, 1000, 1000});
    }
    ctx.translate(s.offset.x, s.offset.y);
    ctx.setAlpha(s.alpha);
}

QImage byHand(const Scene& s, std::optional<Rect> contextClip = std::nullopt) {
    return render(240, 120, [&](GraphicsContext& ctx) {
        prepare(s, ctx);
        if (contextClip) ctx.clipToRect(*contextClip);
        const auto surface = ctx.pixelSurface();
        ASSERT_TRUE(surface);
        PixelRaster::fillHeightField(*surface, {s.bed.outline, s.bed.base}, clipOf(s),
                                     {powder.stops(), s.bed.top, s.bed.base});
    });
}

// The same shape through the painter, four times finer. The painter multiplies the coverage of
// clips whose edges meet, thinning such rows, so the rectangles reach a pixel past the field
// where their edges lie on its top or its baseline: that changes no area.
QImage byPainter(const Scene& s) {
    return renderFineThroughPainter(240, 120, 4, [&](GraphicsContext& ctx) {
        prepare(s, ctx);
        ASSERT_FALSE(ctx.pixelSurface());
        const Bed& b = s.bed;
        const Rect rect = clipOf(s).rect;
        ctx.clipToRect(rect.insetBy(0, -1));
        for (const Rect& hole : s.holes) {
            ctx.beginPath();
            ctx.addRect(rect.insetBy(-1, -1));
            ctx.addRect(hole.intersection(rect.insetBy(-1, -1)));
            ctx.clipToPath(FillRule::evenOdd);
        }
        if (s.extra) {
            Rect extra = *s.extra;
            if (std::abs(extra.maxY() - b.base) < 1e-9) extra.size.height += 1;
            ctx.clipToRect(extra);
        }
        const auto& p = b.outline;
        ctx.beginPath();
        ctx.moveTo(p.front());
        for (std::size_t i = 1; i < p.size(); ++i) {
            ctx.quadCurveTo(p[i - 1], {(p[i - 1].x + p[i].x) / 2, (p[i - 1].y + p[i].y) / 2});
        }
        ctx.lineTo(p.back());
        ctx.closePath();
        ctx.clipToPath();
        ctx.drawLinearGradient(powder, {0, b.top}, {0, b.base}, GradientExtension::both);
    });
}

bool transparent(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) return false;
        }
    }
    return true;
}

std::vector<Scene> scenes() {
    const Bed bumpy = makeBed(20.3, 210.6, 70.4, 7, 0.5);
    return {
        {"flat", makeBed(20.3, 180.7, 60.4, 6, 0), {}, {}, {}},
        {"bumpy", bumpy, {}, {}, {}},
        {"deep", makeBed(10, 230, 100.2, 24, 0.3), {}, {}, {}},
        {"fractional holes", bumpy, {{80.35, 0, 30.5, 200}, {150.6, 67.3, 20.25, 40}}, {}, {}},
        {"cap", bumpy, {}, Rect{20.3, 65.6, 190.3, 4.8}, {}},
        {"tiny", makeBed(100.2, 106.1, 40.7, 3, 0), {}, {}, {}},
        {"moved, faded, over paint", bumpy, {{100.5, 60.5, 10, 10}}, {}, {3.5, -10.25}, 0.6, true},
    };
}

}  // namespace

// Against the painter drawing four times finer: at one pixel per unit its curves are flattened to
// within a quarter pixel, which alone moves edge pixels by up to about 35/255.
TEST(HeightFieldRaster, MatchesThePainterToTheEye) {
    for (const Scene& s : scenes()) {
        const QImage painter = byPainter(s);
        ASSERT_FALSE(transparent(painter, painter.rect())) << s.name;
        const ImageDifference d = difference(byHand(s), painter);
        EXPECT_LE(d.maxChannel, 12) << s.name;
        EXPECT_NEAR(d.alphaRatio, 1, 0.02) << s.name;
    }
}

TEST(HeightFieldRaster, HolesAndCapsTakeTheirShareOfEdgePixels) {
    const Scene bumpy = scenes()[1];
    const QImage whole = byHand(bumpy);
    // A hole over half of column 80 and all of 81...90 leaves half of 80's alpha, none further on.
    Scene holed = bumpy;
    holed.holes = {{80.5, 0, 10.5, 200}};
    const QImage cut = byHand(holed);
    EXPECT_NEAR(qAlpha(cut.pixel(80, 68)), qAlpha(whole.pixel(80, 68)) / 2.0, 1.5);
    EXPECT_TRUE(transparent(cut, {81, 0, 10, 120}));
    EXPECT_EQ(cut.pixel(79, 68), whole.pixel(79, 68));
    // A cap whose top falls a quarter into row 66 keeps three quarters of it, all of row 67.
    Scene capped = bumpy;
    capped.extra = Rect{0, 66.25, 240, 50};
    const QImage low = byHand(capped);
    EXPECT_TRUE(transparent(low, {0, 0, 240, 66}));
    EXPECT_NEAR(qAlpha(low.pixel(120, 66)), qAlpha(whole.pixel(120, 66)) * 0.75, 1.5);
    EXPECT_EQ(low.pixel(120, 67), whole.pixel(120, 67));
    // Clip edges that lie on the field's own (its ends, its top, its baseline) take nothing more.
    Scene bounded = bumpy;
    const Bed& b = bumpy.bed;
    const double lo = b.outline.front().x, hi = b.outline.back().x;
    bounded.extra = Rect{lo, b.top, hi - lo, b.base - b.top};
    EXPECT_EQ(byHand(bounded), whole);
}

TEST(HeightFieldRaster, WritesOnlyInsideTheSurfaceClipAndTheSamePixelsThere) {
    // What an incremental repaint relies on: part of the picture drawn alone equals that part of it all.
    for (const Scene& s : scenes()) {
        const QRect inside(60, 30, 45, 60);
        const QImage whole = byHand(s);
        // The clip is given in user space: undo the scene's translation so it lands on whole pixels.
        const QImage part = byHand(s, Rect{inside.x() - s.offset.x, inside.y() - s.offset.y, 45, 60});
        for (int y = 0; y < part.height(); ++y) {
            for (int x = 0; x < part.width(); ++x) {
                const QRgb expected = inside.contains(x, y) ? whole.pixel(x, y) : s.background ? part.pixel(0, 0) : 0;
                ASSERT_EQ(part.pixel(x, y), expected) << s.name << " at " << x << ", " << y;
            }
        }
    }
}

TEST(HeightFieldRaster, NonFiniteOrMalformedInputDrawsNothing) {
    const Bed good = makeBed(20.3, 210.6, 70.4, 7, 0.5);
    struct Case {
        const char* name;
        std::vector<Point> outline;
        double base;
        Rect rect;
        std::optional<Rect> extra;
        double startY, endY;
        Point offset;
        bool draws = false;
    };
    const Rect area{0, 0, 240, 120};
    auto with = [&](std::size_t i, Point p) {
        std::vector<Point> o = good.outline;
        o[i] = p;
        return o;
    };
    const std::vector<Case> cases{
        {"NaN point", with(5, {notANumber, 60}), good.base, area, {}, good.top, good.base, {}},
        {"infinite depth", with(5, {good.outline[5].x, -inf}), good.base, area, {}, good.top, good.base, {}},
        // Finite, so drawn: a column reaching far up, cut at the image's edge.
        {"huge depth", with(5, {good.outline[5].x, -1e300}), good.base, area, {}, good.top, good.base, {}, true},
        {"x going back", with(5, {good.outline[3].x - 1, 60}), good.base, area, {}, good.top, good.base, {}},
        {"one point", {{10, 10}}, good.base, area, {}, good.top, good.base, {}},
        {"NaN baseline", good.outline, notANumber, area, {}, good.top, good.base, {}},
        {"infinite clip", good.outline, good.base, {0, 0, inf, 120}, {}, good.top, good.base, {}},
        {"NaN cap", good.outline, good.base, area, Rect{0, notANumber, 240, 120}, good.top, good.base, {}},
        {"infinite gradient", good.outline, good.base, area, {}, -inf, good.base, {}},
        {"zero-length gradient", good.outline, good.base, area, {}, 50, 50, {}},
        {"NaN translation", good.outline, good.base, area, {}, good.top, good.base, {notANumber, 0}},
    };
    for (const Case& c : cases) {
        const QImage image = render(240, 120, [&](GraphicsContext& ctx) {
            auto surface = ctx.pixelSurface();
            ASSERT_TRUE(surface);
            surface->dx = c.offset.x;
            surface->dy = c.offset.y;
            PixelRaster::fillHeightField(*surface, {c.outline, c.base}, {c.rect, {}, c.extra},
                                         {powder.stops(), c.startY, c.endY});
        });
        EXPECT_NE(transparent(image, image.rect()), c.draws) << c.name;
    }
    // A hole that is not finite cuts nothing, as a clip would ignore it.
    Scene s = scenes()[1];
    const QImage plain = byHand(s);
    s.holes = {{notANumber, 0, 10, 10}, {0, 0, inf, 120}};
    EXPECT_EQ(byHand(s), plain);
}
