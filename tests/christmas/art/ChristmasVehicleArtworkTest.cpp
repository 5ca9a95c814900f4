#include <gtest/gtest.h>

#include <vector>

#include "christmas/art/ChristmasArtwork.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"
#include "snow/SnowScene.h"
#include "snow/SnowTestSupport.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::pixel;
using Operation = ChristmasVehicle::Operation;

namespace {

const Rect display{0, 0, 800, 400};

// A window whose top edge (y 200) is cut in two by a taller window in front (x 170...300); a small
// window in front (x 90...130) covers the left end above the edge, down to y 185.
const Rect taller{170, 120, 130, 250};
const Rect small{90, 100, 40, 85};

// The scene with a vehicle moved onto the window's left stretch, standing still.
std::unique_ptr<SnowScene> sceneWithVehicle(ChristmasTool tool) {
    auto scene = std::make_unique<SnowScene>(81);
    SnowOptions options(0, 0, true, false);
    options.christmas = true;
    scene->setOptions(options);
    scene->setAllowsDecorativeMotion(false);
    scene->setDisplays({display});
    scene->setLedges({test::makeLedge(7, {100, 200, 400, 150}, {{110, 170}, {300, 490}}, {taller, small})});
    scene->seedPowder(7, 3);
    scene->playChristmas(ChristmasAction::move(tool, 1), 7, std::nullopt);
    return scene;
}

QImage layer(const SnowScene& scene, const Rect& dirty = display) {
    return quill::testing::render(800, 400, [&](GraphicsContext& ctx) { ChristmasArtwork::render(scene, ctx, dirty); });
}

bool blank(const QImage& image, const Rect& area) {
    for (int y = static_cast<int>(area.minY()); y < area.maxY(); ++y)
        for (int x = static_cast<int>(area.minX()); x < area.maxX(); ++x)
            if (alphaAt(image, x, y) != 0) return false;
    return true;
}

bool lightish(const QColor& c) { return c.alpha() > 200 && c.red() > 170; }

// Vehicle coordinates `at` (scale 1, y 0 on the ledge) drawn 4 times finer at (200, 200).
constexpr double fine = 4;
Point fineSpot(Point at) { return {200 + fine * at.x, 200 + fine * at.y}; }

QImage working(const ChristmasVehicle& v, bool motion = true) {
    return quill::testing::render(400, 300, [&](GraphicsContext& ctx) {
        ctx.translate(200, 200);
        ctx.scale(fine, fine);
        ChristmasArtwork::drawWorkingVehicle(v, motion, ctx);
    });
}

ChristmasVehicle vehicle(ChristmasTool tool, std::optional<Operation> operation = std::nullopt, double wait = 0) {
    ChristmasVehicle v;
    v.tool = tool;
    v.operation = operation;
    v.wait = wait;
    return v;
}

}  // namespace

TEST(ChristmasVehicleArtwork, PlowIsClippedToItsStretchAndHiddenBehindWindowsInFront) {
    const auto scene = sceneWithVehicle(ChristmasTool::plow);
    ASSERT_TRUE(scene->christmas().vehicle());
    const ChristmasVehicle& v = *scene->christmas().vehicle();
    ASSERT_EQ(v.facing, 1);
    const double x = v.drawX;
    ASSERT_EQ(x, 145);  // one cell right of the first it could stand on
    const auto at = [&](double lx, double ly) { return Point{x + lx, 199 + ly}; };

    const QImage image = layer(*scene);
    // The cab right of the small window; its rear box behind that window, its chassis below it.
    EXPECT_PIXEL(image, at(4, -19).x, at(4, -19).y, toQColor(ChristmasArtwork::red), 8);
    EXPECT_EQ(alphaAt(image, 125, 180), 0);
    EXPECT_GT(alphaAt(image, 118, 190), 200);
    // The blade's arm up to the end of the stretch at 170 and not past it.
    EXPECT_EQ(alphaAt(image, 169, 189), 255);
    EXPECT_TRUE(blank(image, {170, 0, 630, 400}));
    // Nothing more than 61 pt above the edge or 2 pt below it, however it is drawn.
    EXPECT_EQ(ChristmasArtwork::vehicleArea(*scene), (Rect{110, 139, 60, 63}));

    // The dirty rectangle must come within 50 pt of the window's frame.
    EXPECT_TRUE(blank(layer(*scene, {0, 0, 800, 149}), display));
    EXPECT_FALSE(blank(layer(*scene, {0, 0, 800, 151}), display));
}

TEST(ChristmasVehicleArtwork, ExcavatorReachesPastItsStretchBy25Points) {
    const auto scene = sceneWithVehicle(ChristmasTool::excavator);
    ASSERT_TRUE(scene->christmas().vehicle());
    EXPECT_EQ(ChristmasArtwork::vehicleArea(*scene), (Rect{85, 139, 110, 63}));
    // Even past the stretch, the window in front hides it.
    EXPECT_TRUE(blank(layer(*scene), {170, 0, 630, 400}));
}

TEST(ChristmasVehicleArtwork, ShownWithChristmasModeFollowingItsWindowWhileItHasABed) {
    auto scene = sceneWithVehicle(ChristmasTool::plow);
    const Point cab{scene->christmas().vehicle()->drawX + 4, 180};
    ASSERT_GT(alphaAt(layer(*scene), cab.x, cab.y), 0);

    // A window drag carries it along with the presented ledge.
    scene->setWindowDragOffsets({{7, Point{-30, 30}}});
    const QImage dragged = layer(*scene);
    EXPECT_EQ(alphaAt(dragged, cab.x, cab.y), 0);
    EXPECT_GT(alphaAt(dragged, cab.x - 30, cab.y + 30), 0);
    scene->setWindowDragOffsets({});

    // Christmas mode off: nothing of it is drawn.
    SnowOptions off = scene->options();
    off.christmas = false;
    scene->setOptions(off);
    EXPECT_TRUE(blank(layer(*scene), display));
    off.christmas = true;
    scene->setOptions(off);
    scene->playChristmas(ChristmasAction::move(ChristmasTool::plow, 1), 7, std::nullopt);
    ASSERT_GT(alphaAt(layer(*scene), cab.x, cab.y), 0);

    // Its window gone from the sample: no bed, no vehicle picture.
    scene->setLedges({test::makeLedge(8, {500, 300, 200, 50}, {{510, 690}})});
    EXPECT_TRUE(blank(layer(*scene), display));
    EXPECT_FALSE(ChristmasArtwork::vehicleArea(*scene));
}

TEST(ChristmasVehicleArtwork, NoPlaceWhenItsCellIsInNoVisibleStretch) {
    auto scene = sceneWithVehicle(ChristmasTool::plow);
    // The taller window moves over the whole left stretch; the vehicle learns of it only on the
    // next step, but is not drawn over that window meanwhile.
    scene->setLedges({test::makeLedge(7, {100, 200, 400, 150}, {{300, 490}}, {{90, 120, 210, 250}})});
    ASSERT_TRUE(scene->christmas().vehicle() && !scene->christmas().vehicle()->obscured);
    EXPECT_FALSE(ChristmasArtwork::vehicleArea(*scene));
    EXPECT_TRUE(blank(layer(*scene), display));
}

TEST(ChristmasVehicleArtwork, PlowSqueezesThroughItsTurn) {
    // The blade at local x 31 shows where the plow faces; the cab fills the middle column.
    struct Case {
        double wait;
        bool right, left;
        int middleAlpha;
    };
    for (const Case c : {Case{0.2, false, true, 255}, Case{0.1, false, false, 191}, Case{0, true, false, 255}}) {
        SCOPED_TRACE(c.wait);
        const QImage image = working(vehicle(ChristmasTool::plow, Operation::turning, c.wait));
        const Point right = fineSpot({31, -10});
        const Point left = fineSpot({-31, -10});
        EXPECT_EQ(alphaAt(image, right.x, right.y) == 255, c.right);
        EXPECT_EQ(alphaAt(image, left.x, left.y) == 255, c.left);
        const Point middle = fineSpot({0.05, -15});
        EXPECT_NEAR(alphaAt(image, middle.x, middle.y), c.middleAlpha, 3);
    }
    // Without motion there is no turn to show: it simply faces its way.
    const QImage still = working(vehicle(ChristmasTool::plow, Operation::turning, 0.1), false);
    EXPECT_EQ(alphaAt(still, fineSpot({31, -10}).x, fineSpot({31, -10}).y), 255);
}

TEST(ChristmasVehicleArtwork, ExcavatorCrossFadesThroughItsTurn) {
    // The resting bucket's shell, one point past the hinge at local x 26: which side it shows on,
    // how far out and how opaque tell the image's facing, squeeze and weight.
    struct Case {
        double wait;
        double width;
        bool oldShows, newShows;
    };
    for (const Case c : {Case{0.2, 1, true, false}, Case{0.1, 0.42, true, true},
                         Case{0.04, 0.42 + 0.58 * 0.809017, false, true}, Case{0, 1, false, true}}) {
        SCOPED_TRACE(c.wait);
        const QImage image = working(vehicle(ChristmasTool::excavator, Operation::turning, c.wait));
        const bool both = c.oldShows && c.newShows;
        for (const int side : {-1, 1}) {
            const Point shell = fineSpot({side * 27 * c.width, -22.5});
            const int alpha = alphaAt(image, shell.x, shell.y);
            if (side == 1 ? c.newShows : c.oldShows) {
                // Either image alone is opaque; overlapping, each is half drawn.
                if (both) {
                    EXPECT_GT(alpha, 100);
                    EXPECT_LT(alpha, 255);
                } else {
                    EXPECT_EQ(alpha, 255);
                }
            } else {
                EXPECT_EQ(alpha, 0);
            }
        }
    }
    // Mid-turn nothing reaches as far out as the unsqueezed bucket.
    const QImage mid = working(vehicle(ChristmasTool::excavator, Operation::turning, 0.1));
    EXPECT_EQ(alphaAt(mid, fineSpot({27, -22.5}).x, fineSpot({27, -22.5}).y), 0);
    const auto turn = ChristmasArtwork::excavatorTurn(0.5);
    EXPECT_NEAR(turn.width, 0.42, 1e-12);
    EXPECT_NEAR(turn.newProfile, 0.5, 1e-12);
}

TEST(ChristmasVehicleArtwork, ExcavatorPosesFollowTheOperation) {
    using P = ExcavatorPose;
    const auto mid = [](const P& a, const P& b) {
        return P{(a.dip + b.dip) / 2, (a.reach + b.reach) / 2, (a.angle + b.angle) / 2};
    };
    struct Case {
        std::optional<Operation> operation;
        double wait;
        double arm;
        P pose;
    };
    const std::vector<Case> cases{
        {std::nullopt, 0, 0, P::rest},
        {std::nullopt, 0, 0.5, mid(P::rest, P::curled)},
        {std::nullopt, 0, 1, P::curled},
        {Operation::lowerBucket, 0.2, 0, P::rest},
        {Operation::lowerBucket, 0, 0, P::lowered},
        {Operation::scoop, 0.085, 0, mid(P::lowered, P::curled)},
        {Operation::liftBucket, 0, 0, P::lifted},
        {Operation::swingBucket, 0.18, 0, P::lifted},
        {Operation::swingBucket, 0, 0, P::swung},
        {Operation::dump, 0.1, 0, mid(P::swung, P::tipped)},
        {Operation::holdDump, 0.09, 0, P::tipped},
        {Operation::returnBucket, 0.2, 0, P::tipped},
        {Operation::returnBucket, 0, 0, P::rest},
        {Operation::plow, 0, 1, P::rest},
        {Operation::approach, 0.05, 1, P::rest},
        {Operation::turning, 0.1, 1, P::rest},
        {Operation::waiting, 0.3, 1, P::rest},
        {Operation::blocked, 0.3, 1, P::rest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "operation " << (c.operation ? static_cast<int>(*c.operation) : -1)
                                          << " wait " << c.wait << " arm " << c.arm);
        ChristmasVehicle v = vehicle(ChristmasTool::excavator, c.operation, c.wait);
        v.arm = c.arm;
        const P pose = ChristmasArtwork::excavatorPose(v);
        EXPECT_NEAR(pose.dip, c.pose.dip, 1e-9);
        EXPECT_NEAR(pose.reach, c.pose.reach, 1e-9);
        EXPECT_NEAR(pose.angle, c.pose.angle, 1e-9);
        if (c.operation == Operation::turning) continue;  // drawn in two images
        // The bucket is drawn there: its steel shell one point right and 2.5 below the hinge.
        const Point h = c.pose.hinge();
        const double cs = std::cos(c.pose.angle), sn = std::sin(c.pose.angle);
        const Point shell = fineSpot({h.x + cs - 2.5 * sn, h.y + sn + 2.5 * cs});
        EXPECT_PIXEL(working(v), shell.x, shell.y, toQColor(ChristmasArtwork::steel), 10);
    }
    // Without motion the arm rests whatever the operation.
    ChristmasVehicle v = vehicle(ChristmasTool::excavator, Operation::holdDump, 0);
    const Point h = P::rest.hinge();
    const Point shell = fineSpot({h.x + 1, h.y + 2.5});
    EXPECT_PIXEL(working(v, false), shell.x, shell.y, toQColor(ChristmasArtwork::steel), 10);
}

TEST(ChristmasVehicleArtwork, PlowBladeCarriesAHeapUpTo7PointsHigh) {
    const auto plow = [](double snow) {
        return quill::testing::render(400, 300, [&](GraphicsContext& ctx) {
            ctx.translate(200, 200);
            ctx.scale(fine, fine);
            ChristmasArtwork::drawPlow(0, snow, ctx);
        });
    };
    const Point inHeap = fineSpot({40, -4.5});
    EXPECT_EQ(alphaAt(plow(0.2), inHeap.x, inHeap.y), 0);
    const QImage full = plow(10);
    EXPECT_TRUE(lightish(pixel(full, inHeap.x, inHeap.y)));
    EXPECT_TRUE(lightish(pixel(full, fineSpot({35, -8.7}).x, fineSpot({35, -8.7}).y)));
    EXPECT_FALSE(lightish(pixel(full, fineSpot({35, -9.3}).x, fineSpot({35, -9.3}).y)));
}
