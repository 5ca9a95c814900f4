// The Snow Play layers of the scene picture, on scenes played through the scene's own operations:
// the held snowball, falling balls, the shards of a broken snowman and built snowmen on their ledge.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "../tools/SampleDesktop.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/RenderedImage.h"
#include "snow/SnowSceneFixtures.h"
#include "snow/SnowSceneProbe.h"
#include "snow/art/SnowArtwork.h"

using namespace quill;
using quill::testing::alphaAt;
using quill::testing::pixel;
using quill::testing::render;

namespace {

const Rect world{0, 0, 600, 300};
const Rect window{50, 150, 500, 100};  // top at 150, open from 60 to 540
constexpr double top = 150;

// Falling snow is off, so only what the play makes shows above the bed.
std::unique_ptr<SnowScene> playScene(bool motion, std::vector<Rect> occluders = {}) {
    auto scene = std::make_unique<SnowScene>(9);
    scene->setOptions(test::makeOptions(0.5, 0, true, false));
    scene->setDisplays({world});
    Ledge ledge = test::openWindow(1, window);
    ledge.occluders = std::move(occluders);
    scene->setLedges({ledge});
    for (auto& [id, bed] : scene->editPowder()) std::fill(bed.levels.begin(), bed.levels.end(), 6.0);
    scene->setAllowsDecorativeMotion(motion);
    return scene;
}

QImage renderScene(const SnowScene& scene, const std::function<void(GraphicsContext&)>& over = {}) {
    return render(static_cast<int>(world.width()), static_cast<int>(world.height()), [&](GraphicsContext& ctx) {
        SnowArtwork::render(scene, ctx, world, true);
        if (over) over(ctx);
    });
}

// The part of the world around `center`, `zoom` times enlarged.
struct Closeup {
    Rect frame;
    double zoom;
    QImage image;
    QColor at(Point p) const { return pixel(image, zoom * (p.x - frame.minX()), zoom * (p.y - frame.minY())); }
};

Closeup closeup(const SnowScene& scene, Rect frame, double zoom) {
    const QImage image = render(static_cast<int>(frame.width() * zoom), static_cast<int>(frame.height() * zoom),
                                [&](GraphicsContext& ctx) {
                                    ctx.scale(zoom, zoom);
                                    SnowArtwork::render(scene, ctx, frame, true);
                                });
    return {frame, zoom, image};
}

// The image moved by whole pixels, uncovered parts transparent.
QImage shifted(const QImage& image, int dx, int dy) {
    QImage out(image.size(), image.format());
    out.fill(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.rect().contains(x + dx, y + dy)) out.setPixel(x + dx, y + dy, image.pixel(x, y));
        }
    }
    return out;
}

// A snowman rolled and stacked by the pointer at x 400; the hand's rolling spray is gone.
std::unique_ptr<SnowScene> builtSnowman() {
    auto scene = playScene(true);
    const auto id = sample::buildSnowman(*scene, 1, 350);
    EXPECT_TRUE(id);
    test::runFor(*scene, 0.6);
    scene->setAllowsDecorativeMotion(false);  // clears the spray, no more wobble
    return scene;
}

bool isInk(const QColor& c) { return c.red() < 60 && c.green() < 85 && c.blue() < 115 && c.alpha() > 240; }
bool isSnow(const QColor& c) { return c.green() > 150 && c.blue() > 180 && c.alpha() == 255; }

// Source-over of a colour at `alpha` onto a pixel.
QColor over(const Rgba& c, double alpha, const QColor& below) {
    const double a = alpha + below.alphaF() * (1 - alpha);
    const auto channel = [&](double src, double dst) {
        return a > 0 ? (src * alpha + dst * below.alphaF() * (1 - alpha)) / a : 0.0;
    };
    return QColor::fromRgbF(static_cast<float>(channel(c.red, below.redF())),
                            static_cast<float>(channel(c.green, below.greenF())),
                            static_cast<float>(channel(c.blue, below.blueF())), static_cast<float>(a));
}

}  // namespace

TEST(SnowPlayArtwork, HeldSnowballIsDrawnLastWhereTheHandHoldsIt) {
    // A window in front over x 90...150 hides the bed there, but never what the hand holds.
    const std::vector<Rect> inFront{{90, 40, 60, 200}};
    enum class Hold { rolling, lifted, snowman };
    for (const Hold hold : {Hold::rolling, Hold::lifted, Hold::snowman}) {
        const auto play = [&](bool emptyHandAfter) {
            auto scene = playScene(false, inFront);
            sample::Hand hand(*scene);
            if (hold == Hold::snowman) {
                scene->addPreviewSnowman();
                const SnowStack& stack = scene->stacks().front();
                const Point base = *scene->stackBase(stack);
                // Gripped 30 pt above its base: set down anywhere, its base is 30 pt below the hand.
                hand.pickUp(stack.id, {base.x, base.y - 30});
                hand.moveTo({120, 100}, 8);
            } else {
                hand.pressOn(1, {200, top});
                hand.moveTo({260, top}, 3);
                if (hold == Hold::lifted) hand.moveTo({120, 100}, 8);
            }
            if (emptyHandAfter) {
                // Without decorative motion neither way of emptying the hand makes spray.
                if (hold == Hold::snowman) {
                    scene->forgetStacks(1);
                } else {
                    scene->cancelDrag();
                }
            }
            return scene;
        };
        const auto holding = play(false);
        const auto empty = play(true);
        ASSERT_TRUE(holding->drag());
        ASSERT_FALSE(empty->drag());
        const SnowDrag drag = *holding->drag();
        EXPECT_EQ(drag.rolling, hold == Hold::rolling);
        const QImage image = renderScene(*holding);
        const QImage expected = renderScene(*empty, [&](GraphicsContext& ctx) {
            if (hold == Hold::snowman) {
                const Point base{drag.position.x + drag.stackOffset.x, drag.position.y + drag.stackOffset.y};
                EXPECT_NEAR(base.x, 120, 1e-9);
                SnowArtwork::drawStack(*drag.carriedStack, base, holding->time(), holding->windVelocity(), false, ctx);
            } else if (hold == Hold::rolling) {
                SnowArtwork::drawBall({drag.position.x, drag.position.y - drag.radius}, drag.radius, drag.rotation,
                                      ctx);
            } else {
                SnowArtwork::drawBall(drag.position, drag.radius, drag.rotation, ctx);
            }
        });
        EXPECT_EQ(image, expected) << static_cast<int>(hold);
        if (hold == Hold::rolling) {
            // It rests on the ledge's top: nothing of it below, its snow just above.
            EXPECT_GT(drag.radius, 6);
            EXPECT_EQ(pixel(image, drag.position.x, top + 2), pixel(renderScene(*empty), drag.position.x, top + 2));
            EXPECT_EQ(alphaAt(image, drag.position.x, top - 2 * drag.radius + 2), 255);
        } else {
            // Over the window in front, where the bed is hidden.
            EXPECT_EQ(alphaAt(image, 120, hold == Hold::snowman ? 80 : 100), 255);
        }
    }
}

TEST(SnowPlayArtwork, FallingBallShrinksAsItAges) {
    // A rolled ball lifted far above the window and let go from a resting hand drops.
    const auto play = [](bool letGo) {
        auto scene = playScene(false);
        sample::Hand hand(*scene);
        hand.pressOn(1, {200, top});
        hand.moveTo({280, top}, 3);
        hand.moveTo({280, 50}, 8);
        hand.rest(0.2);
        if (letGo) {
            hand.release();
        } else {
            scene->cancelDrag();
        }
        test::runFor(*scene, 0.4);
        return scene;
    };
    const auto falling = play(true);
    const auto without = play(false);
    ASSERT_EQ(falling->fallingBalls().size(), 1u);
    EXPECT_EQ(falling->flakes(), without->flakes());
    EXPECT_EQ(falling->powder(), without->powder());
    const FallingBall ball = falling->fallingBalls().front();
    EXPECT_NEAR(ball.age, 0.4, 1e-9);
    EXPECT_GT(ball.position.y, 60);
    const double radius = ball.radius * (1 - 0.28 * ball.age);

    const QImage image = renderScene(*falling);
    const QImage background = renderScene(*without);
    EXPECT_EQ(image, renderScene(*without,
                                 [&](GraphicsContext& ctx) { SnowArtwork::drawBall(ball.position, radius, 0, ctx); }));
    // Across its centre it is 2 r (1 − 0.28 age) wide.
    int width = 0;
    const int row = static_cast<int>(ball.position.y);
    for (int x = 0; x < image.width(); ++x) width += image.pixel(x, row) != background.pixel(x, row);
    EXPECT_NEAR(width, 2 * radius, 1.5);
    EXPECT_LT(2 * radius, 2 * ball.radius - 1.5);
}

TEST(SnowPlayArtwork, ShardsOfABrokenSnowmanFadeAtTheirPlaces) {
    // A snowman built by the pointer and smashed with a ball carried onto its middle.
    const auto smash = [](double seconds) {
        auto scene = playScene(true);
        const auto id = sample::buildSnowman(*scene, 1, 350);
        EXPECT_TRUE(id);
        const SnowStack snowman = scene->stacks().front();
        const Point base = *scene->stackBase(snowman);
        const auto segments = SnowScene::snowmanSegments(snowman, base);
        sample::Hand hand(*scene);
        hand.pressOn(1, {530, top});
        hand.moveTo({490, top}, 3);
        hand.moveTo({490, segments[1].center.y}, 8);
        hand.moveTo(segments[1].center, 8);
        hand.rest(0.2);
        hand.release();
        EXPECT_TRUE(scene->stacks().empty());
        test::runFor(*scene, seconds);
        return scene;
    };
    for (const double seconds : {0.2, 0.75}) {
        const auto shards = smash(seconds);
        ASSERT_FALSE(shards->snowmanFragments().empty()) << seconds;
        // The largest shard shows its shape best.
        const SnowmanFragment last =
            *std::max_element(shards->snowmanFragments().begin(), shards->snowmanFragments().end(),
                              [](const SnowmanFragment& a, const SnowmanFragment& b) { return a.radius < b.radius; });
        const double alpha = std::min((last.lifetime - last.age) / 0.4, 1.0);
        ASSERT_GT(last.radius, 4);
        // The same scene with no shards, and with only that one.
        const auto none = smash(seconds);
        SnowSceneProbe::fragments(*none).clear();
        const auto oneOnly = smash(seconds);
        SnowSceneProbe::fragments(*oneOnly) = {last};

        // Outside every shard's reach the picture is that of the scene without shards.
        const QImage all = renderScene(*shards);
        const QImage bare = renderScene(*none);
        for (int y = 0; y < all.height(); ++y) {
            for (int x = 0; x < all.width(); ++x) {
                if (all.pixel(x, y) == bare.pixel(x, y)) continue;
                const bool nearShard =
                    std::any_of(shards->snowmanFragments().begin(), shards->snowmanFragments().end(),
                                [&](const SnowmanFragment& f) {
                                    return std::hypot(x + 0.5 - f.position.x, y + 0.5 - f.position.y) < f.radius + 1.2;
                                });
                ASSERT_TRUE(nearShard) << x << "," << y << " after " << seconds;
            }
        }

        // The shard up close: filled at its place with its fading alpha, its seven corners at
        // their reach along its turned axes.
        const Rect frame{last.position.x - 12, last.position.y - 12, 24, 24};
        const Closeup alone = closeup(*oneOnly, frame, 8);
        const Closeup below = closeup(*none, frame, 8);
        EXPECT_PIXEL(alone.image, 8 * 12, 8 * 12, over({0.95, 0.98, 1, 1}, alpha, below.at(last.position)), 2)
            << seconds;
        constexpr std::array<double, 7> reach{0.92, 0.78, 1.0, 0.83, 0.96, 0.76, 0.88};
        for (std::size_t k = 0; k < reach.size(); ++k) {
            const double a = last.angle + 2 * std::numbers::pi * static_cast<double>(k) / 7;
            const auto along = [&](double d) {
                return Point{last.position.x + d * std::cos(a), last.position.y + d * std::sin(a)};
            };
            const Point inside = along(reach[k] * last.radius - 0.5);
            const Point outside = along(reach[k] * last.radius + 0.8);  // past the miter joins
            EXPECT_NE(alone.at(inside), below.at(inside)) << "corner " << k;
            EXPECT_EQ(alone.at(outside), below.at(outside)) << "corner " << k;
        }
    }
}

TEST(SnowPlayArtwork, DragOffsetShiftsABuiltSnowmanWithItsBed) {
    const auto scene = builtSnowman();
    ASSERT_EQ(scene->stacks().size(), 1u);
    const QImage still = renderScene(*scene);
    const Point base = *scene->stackBase(scene->stacks().front());
    ASSERT_EQ(alphaAt(still, base.x, base.y - 40), 255);
    scene->setWindowDragOffsets({{1, {30, 6}}});
    EXPECT_EQ(renderScene(*scene), shifted(still, 30, 6));
    scene->setWindowDragOffsets({{2, {30, 6}}});  // another window's offset moves nothing
    EXPECT_EQ(renderScene(*scene), still);
}

TEST(SnowPlayArtwork, BuiltSnowmanShowsItsFeaturesAboveItsBase) {
    const auto scene = builtSnowman();
    ASSERT_EQ(scene->stacks().size(), 1u);
    const SnowStack& snowman = scene->stacks().front();
    ASSERT_TRUE(snowman.complete());
    EXPECT_EQ(snowman.style, SnowmanStyle::classic);
    const Point b = *scene->stackBase(snowman);
    EXPECT_NEAR(b.x, 400, 1e-9);

    // Round balls leaning 0.25 pt each; the features placed on them as the classic style draws them.
    const double r0 = snowman.sizes[0];
    const double mr = snowman.sizes[1];
    const double hr = snowman.sizes[2];
    const Point middle{b.x + 0.25, b.y - 1.86 * r0 - mr};
    const Point head{b.x + 0.5, b.y - 1.86 * (r0 + mr) - hr};
    const Closeup picture = closeup(*scene, {b.x - 25, b.y - 75, 50, 80}, 8);
    const QColor cranberry = toQColor(SnowmanStyle::color(SnowmanStyle::Scarf::cranberry));
    struct Feature {
        const char* name;
        Point point;
        std::function<bool(const QColor&)> looks;
    };
    const auto is = [](QColor expected) {
        return [=](const QColor& c) { return quill::testing::near(c, expected, 1); };
    };
    const auto clear = [](const QColor& c) { return c.alpha() == 0; };
    const Feature features[] = {
        {"left eye", {head.x - 0.35 * hr, head.y - 0.31 * hr + 0.9}, isInk},
        {"right eye", {head.x + 0.35 * hr, head.y - 0.31 * hr + 0.9}, isInk},
        {"mouth", {head.x, head.y + 0.45 * hr}, isInk},
        {"nose",
         {head.x + 0.64 * hr / 3 - 1.0 / 3, head.y + (0.5 * hr - 0.3) / 3},
         is(quill::testing::rgba8(250, 133, 51))},
        {"scarf band", {head.x + 0.025 * hr, head.y + 0.765 * hr}, is(cranberry)},
        {"scarf end", {head.x + 0.47 * hr, head.y + 1.57 * hr - 0.4}, is(cranberry)},
        {"below the scarf end", {head.x + 0.47 * hr, head.y + 1.57 * hr + 0.4}, isSnow},
        {"upper button", {middle.x, middle.y + 0.1 * mr + 0.75}, isInk},
        {"lower button", {middle.x, middle.y + 0.46 * mr + 0.75}, isInk},
        {"middle ball", {middle.x - 0.5 * mr, middle.y}, isSnow},
        {"bottom ball", {b.x, b.y - r0}, isSnow},
        {"above the head", {head.x, head.y - hr - 0.2}, clear},
        {"beside the bottom ball", {b.x - r0 - 0.5, b.y - r0}, clear},
    };
    for (const auto& f : features) {
        EXPECT_TRUE(f.looks(picture.at(f.point))) << f.name << ": " << ::testing::PrintToString(picture.at(f.point));
    }
    // The powder under its base is drawn too.
    EXPECT_GT(picture.at({b.x - r0 - 3, top - 1}).alpha(), 150);
}
