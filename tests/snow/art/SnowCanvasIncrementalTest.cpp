// A canvas that redraws only what changed leaves, frame after frame, the same pixels as one that
// redraws the whole view: a played scene is drawn both ways and compared on every frame.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstring>
#include <functional>

#include "../tools/SampleDesktop.h"
#include "christmas/ChristmasAction.h"
#include "decorations/DecorationGeometry.h"
#include "decorations/GreetingDocument.h"
#include "decorations/HolidayCompanions.h"
#include "snow/SnowSceneFixtures.h"
#include "snow/art/SnowCanvas.h"

using namespace quill;

namespace {

const Rect world{0, 0, 800, 420};
constexpr LedgeID windowID = 1;
constexpr double frameTime = 1.0 / 60;

// Draws one scene twice per frame: from scratch into a fresh image, and incrementally into an
// image kept between frames, as a window's backing store keeps its pixels.
class TwoWays {
public:
    explicit TwoWays(const SnowScene& scene, Rect frame = world, bool decorationsOnly = false)
        : full_(scene, frame),
          incremental_(scene, frame),
          size_(frame.size),
          kept_(static_cast<int>(frame.width()), static_cast<int>(frame.height()), QImage::Format_ARGB32_Premultiplied),
          shown_(kept_.size(), QImage::Format_ARGB32_Premultiplied) {
        full_.decorationsOnly = decorationsOnly;
        incremental_.decorationsOnly = decorationsOnly;
        // Whatever the kept image held before the first frame is painted over.
        kept_.fill(QColor(200, 30, 30, 255));
        shown_.fill(QColor(30, 30, 200, 255));
    }

    // Draws a frame both ways; false (with a message) when they differ. `changed` gets the share
    // of the view the incremental drawing touched.
    ::testing::AssertionResult frame(double* changed = nullptr) {
        QImage fresh(kept_.size(), QImage::Format_ARGB32_Premultiplied);
        fresh.fill(QColor(30, 200, 30, 255));
        {
            QPainter painter(&fresh);
            full_.draw(&painter, size_);
        }
        const SnowCanvas::Changes changes = incremental_.takeChanges(size_);
        {
            QPainter painter(&kept_);
            incremental_.draw(&painter, size_, changes);
        }
        // What a window shows: the kept image's pixels, copied only inside the shown rectangles.
        for (const Rect& r : changes.shown(size_)) {
            const QRect pixels(static_cast<int>(r.minX()), static_cast<int>(r.minY()), static_cast<int>(r.width()),
                               static_cast<int>(r.height()));
            for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
                std::memcpy(shown_.scanLine(y) + pixels.left() * 4, kept_.constScanLine(y) + pixels.left() * 4,
                            static_cast<std::size_t>(pixels.width()) * 4);
            }
        }
        const std::vector<Rect> rects = changes.all();
        lastRects_ = rects;
        if (changed) {
            double area = 0;
            for (const Rect& r : rects) area += r.width() * r.height();
            *changed = area / (size_.width * size_.height);
        }
        ++frames_;
        if (fresh == kept_ && fresh == shown_) return ::testing::AssertionSuccess();
        const QImage& wrong = fresh == kept_ ? shown_ : kept_;
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < fresh.height(); ++y) {
            for (int x = 0; x < fresh.width(); ++x) {
                if (fresh.pixel(x, y) != wrong.pixel(x, y)) {
                    if (differing++ == 0) first = {x, y};
                }
            }
        }
        return ::testing::AssertionFailure()
               << "frame " << frames_ << ": " << differing << " pixels " << (fresh == kept_ ? "shown" : "kept")
               << " differ, the first at (" << first.x() << ", " << first.y() << ")";
    }

    const std::vector<Rect>& lastRects() const { return lastRects_; }

private:
    SnowCanvas full_;
    SnowCanvas incremental_;
    Size size_;
    QImage kept_;
    QImage shown_;
    std::vector<Rect> lastRects_;
    int frames_ = 0;
};

Rect windowFrame() { return {120, 230, 460, 150}; }

std::unique_ptr<SnowScene> snowyDesktop(bool fallingSnow) {
    auto scene = std::make_unique<SnowScene>(27);
    scene->setOptions(test::makeOptions(0.92, 0.62, true, fallingSnow));
    scene->setDisplays({world});
    scene->setLedges({test::openWindow(windowID, windowFrame())});
    for (double& level : scene->editPowder().at(windowID).levels) level = 6;
    scene->setAllowsDecorativeMotion(true);
    return scene;
}

}  // namespace

TEST(SnowCanvasIncremental, PlayedSceneMatchesFullRedrawOnEveryFrame) {
    auto scene = snowyDesktop(true);
    // A snowman that wobbles as it settles and whose scarf blows in the wind.
    ASSERT_TRUE(sample::buildSnowman(*scene, windowID, 330));
    TwoWays canvases(*scene);

    // Falling snow fills the bed.
    const auto snowOnBed = [&] {
        double sum = 0;
        for (double level : scene->powder().at(windowID).levels) sum += level;
        return sum;
    };
    const double before = snowOnBed();
    for (int i = 0; i < 150; ++i) {
        scene->advance(frameTime);
        ASSERT_TRUE(canvases.frame());
    }
    EXPECT_GT(snowOnBed(), before);

    // The window is dragged: the drawing follows the presented offset between samples, and each
    // sample moves the ledge fast enough to shed clumps.
    Rect frame = windowFrame();
    bool shed = false;
    for (int sampleIndex = 0; sampleIndex < 8; ++sampleIndex) {
        for (int k = 1; k <= 5; ++k) {
            scene->setWindowDragOffsets({{windowID, Point{6.0 * k, 0}}});
            scene->advance(frameTime);
            shed = shed || !scene->powderSpills().empty();
            ASSERT_TRUE(canvases.frame());
        }
        frame = frame.offsetBy(30, 0);
        scene->setWindowDragOffsets({});
        scene->setLedges({test::openWindow(windowID, frame)}, 5 * frameTime);
        shed = shed || !scene->powderSpills().empty();
        ASSERT_TRUE(canvases.frame());
    }
    EXPECT_TRUE(shed);

    // A snowball is rolled along the bed, lifted and thrown.
    const Ledge& ledge = scene->ledges().front();
    Point hand{ledge.visible.front().lower + 20, ledge.frame.minY()};
    scene->beginRoll(windowID, hand);
    ASSERT_TRUE(scene->drag());
    for (int i = 0; i < 40; ++i) {
        hand.x += 3;
        scene->advance(frameTime);
        scene->moveDrag(hand);
        ASSERT_TRUE(canvases.frame());
    }
    for (int i = 0; i < 6; ++i) {
        hand = {hand.x + 25, hand.y - 20};
        scene->advance(frameTime);
        scene->moveDrag(hand);
        ASSERT_TRUE(canvases.frame());
    }
    scene->finishDrag(hand);
    bool thrown = false;
    for (int i = 0; i < 90; ++i) {
        scene->advance(frameTime);
        thrown = thrown || !scene->fallingBalls().empty();
        ASSERT_TRUE(canvases.frame());
    }
    EXPECT_TRUE(thrown);
}

TEST(SnowCanvasIncremental, SantaAndHisDeliveryLeaveNoTrail) {
    for (const ChristmasAction& action : {ChristmasAction::santa(), ChristmasAction::delivery()}) {
        SCOPED_TRACE(action == ChristmasAction::santa() ? "santa" : "delivery");
        auto scene = snowyDesktop(false);
        SnowOptions options = scene->options();
        options.christmas = true;
        scene->setOptions(options);
        ASSERT_TRUE(scene->playChristmas(action, std::nullopt, world));
        ASSERT_TRUE(scene->christmas().flight());
        TwoWays canvases(*scene);
        // The flight, the thrown lights, the falling present and the frames after they are gone.
        double changed = 0;
        for (int i = 0; i < 9 * 60; i += 3) {
            scene->advance(3 * frameTime);
            ASSERT_TRUE(canvases.frame(&changed)) << i;
            // The sleigh's surroundings, not the screen (a delivery draws nothing of its own before
            // the toss at 3 s; on so small a view its string is repainted in one pass).
            if (i > 0 && (action == ChristmasAction::santa() || i < 170)) EXPECT_LT(changed, 0.25) << i;
        }
        EXPECT_FALSE(scene->christmas().flight());
        // Come to rest, the delivery no longer repaints its display.
        for (int i = 0; i < 3; ++i) {
            scene->advance(frameTime);
            ASSERT_TRUE(canvases.frame(&changed));
            EXPECT_LT(changed, 0.25);
        }
    }
}

TEST(SnowCanvasIncremental, WorkingVehiclesLeaveNoTrail) {
    for (const ChristmasTool tool : {ChristmasTool::plow, ChristmasTool::excavator}) {
        SCOPED_TRACE(static_cast<int>(tool));
        auto scene = snowyDesktop(false);
        SnowOptions options = scene->options();
        options.christmas = true;
        scene->setOptions(options);
        ASSERT_TRUE(scene->playChristmas(ChristmasAction::automatic(tool), windowID, std::nullopt));
        TwoWays canvases(*scene);
        // Driving, digging and turning round.
        for (int i = 0; i < 6 * 60; i += 2) {
            scene->advance(2 * frameTime);
            ASSERT_TRUE(canvases.frame());
        }
        EXPECT_TRUE(scene->christmas().vehicle());
    }
}

TEST(SnowCanvasIncremental, GreetingTrainLeavesNoTrail) {
    // The card's text layout needs the toolkit's font database.
    static int argc = 1;
    static char name[] = "tests_art";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) static QGuiApplication app(argc, argv);
    auto scene = snowyDesktop(false);
    SnowOptions options = scene->options();
    options.christmas = true;
    scene->setOptions(options);
    GreetingDocument greeting;
    greeting.text = "Happy holidays from all of us, with snow on every window and lights on every tree";
    scene->companions().playGreeting(greeting, world, true);
    ASSERT_TRUE(scene->companions().train());
    TwoWays canvases(*scene);
    // In from the left, across, out at the right, and the frame after it has gone.
    int frames = 0;
    while (scene->companions().train() && frames++ < 60 * 60) {
        scene->advance(6 * frameTime);
        ASSERT_TRUE(canvases.frame());
    }
    EXPECT_FALSE(scene->companions().train());
}

TEST(SnowCanvasIncremental, StillSceneChangesNothingAndMovingSnowOnlyItsSurroundings) {
    auto scene = snowyDesktop(false);
    scene->setAllowsDecorativeMotion(false);
    TwoWays canvases(*scene);
    double changed = 0;
    ASSERT_TRUE(canvases.frame(&changed));
    EXPECT_EQ(changed, 1);  // the first frame draws everything

    // No falling snow, nothing in flight: the picture stands still.
    for (int i = 0; i < 5; ++i) {
        scene->advance(frameTime, false);
        ASSERT_TRUE(canvases.frame(&changed));
        EXPECT_TRUE(canvases.lastRects().empty()) << "frame " << i;
    }

    // One thrown ball repaints the tiles around it, not the view.
    scene->beginRoll(windowID, {200, windowFrame().minY()});
    ASSERT_TRUE(scene->drag());
    scene->advance(frameTime, false);
    scene->moveDrag({203, windowFrame().minY()});
    ASSERT_TRUE(canvases.frame(&changed));
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, 0.1);
}

// The decorations-only layer of a screen: desktop decorations that twinkle, sway, overlap, are
// edited, moved, handed to their panels and removed, and visitors walking across.
TEST(SnowCanvasIncremental, DecorationLayerMatchesFullRedrawAndRepaintsOnlyWhatMoves) {
    auto scene = snowyDesktop(true);
    SnowOptions options = scene->options();
    options.christmas = true;
    scene->setOptions(options);
    DecorationScene& decorations = scene->decorations();
    const auto place = [&](DecorationKind kind, Point at) {
        const auto id = decorations.place(kind, 0, at, scene->displays());
        EXPECT_TRUE(id.has_value());
        return id.value_or(Uuid{});
    };
    const Uuid lights = place(DecorationKind::lights, {200, 150});
    decorations.update(lights, [](DecorationItem& item) { item.twinkles = true; });
    const Uuid tree = place(DecorationKind::tree, {520, 330});
    // Overlapping the tree: the two are repainted together.
    const Uuid gift = place(DecorationKind::gift, {545, 345});
    const Uuid candle = place(DecorationKind::candle, {700, 380});
    // A window decoration belongs to the snow layer, not to this one.
    decorations.place(DecorationKind::star, 0, Point{300, windowFrame().minY()}, scene->displays(), windowID,
                      windowFrame());
    decorations.setMouseInteraction(true);
    decorations.setSelectedID(gift);
    TwoWays canvases(*scene, world, true);
    double changed = 0;
    ASSERT_TRUE(canvases.frame(&changed));
    EXPECT_EQ(changed, 1);

    // Twinkling, swaying and flickering repaint the decorations' own rectangles only, and at 30
    // frames a second only on the frames where their motions take a step (or a gust turns the
    // trees a step further).
    int repainted = 0;
    for (int i = 0; i < 40; ++i) {
        scene->advance(2 * frameTime);
        ASSERT_TRUE(canvases.frame(&changed)) << i;
        if (changed > 0) ++repainted;
        EXPECT_LT(changed, 0.25) << i;
    }
    EXPECT_GE(repainted, 40 * DecorationArtwork::motionSteps / 30 - 1);
    EXPECT_LE(repainted, 20);
    // Edits: the selection moves, the tree grows, the gift moves off the tree, the candle is
    // drawn by its panel, the lights go.
    const std::function<void()> edits[] = {
        [&] { decorations.setSelectedID(tree); },
        [&] { decorations.update(tree, [](DecorationItem& item) { item.scale = 1.6; }); },
        [&] { decorations.update(gift, [](DecorationItem& item) { item.x = 0.2; }); },
        [&] { decorations.inputRenderedIDs.insert(candle); },
        [&] { decorations.remove(lights); },
        [&] { decorations.setMouseInteraction(false); },
    };
    for (const auto& edit : edits) {
        edit();
        for (int i = 0; i < 3; ++i) {
            scene->advance(2 * frameTime);
            ASSERT_TRUE(canvases.frame());
        }
    }
    // Visitors walk in, across and out.
    scene->companions().startVisitors(world);
    ASSERT_TRUE(scene->companions().visitors());
    for (int frames = 0; scene->companions().visitors() && frames < 60 * 60; ++frames) {
        scene->advance(10 * frameTime);
        ASSERT_TRUE(canvases.frame());
    }
    EXPECT_FALSE(scene->companions().visitors());
    scene->advance(frameTime);
    ASSERT_TRUE(canvases.frame());

    // Nothing moves by itself without decorative motion: nothing is repainted.
    scene->setAllowsDecorativeMotion(false);
    scene->advance(frameTime);
    ASSERT_TRUE(canvases.frame());
    for (int i = 0; i < 5; ++i) {
        scene->advance(frameTime);
        ASSERT_TRUE(canvases.frame());
        EXPECT_TRUE(canvases.lastRects().empty()) << i;
    }
    // Christmas mode off: the layer empties once, then stays untouched.
    options.christmas = false;
    scene->setOptions(options);
    scene->advance(frameTime);
    ASSERT_TRUE(canvases.frame(&changed));
    EXPECT_GT(changed, 0);
    scene->advance(frameTime);
    ASSERT_TRUE(canvases.frame());
    EXPECT_TRUE(canvases.lastRects().empty());
}

TEST(SnowCanvasIncremental, NewSizeAndInvalidateRedrawEverything) {
    auto scene = snowyDesktop(false);
    SnowCanvas canvas(*scene, world);
    EXPECT_FALSE(canvas.takeChanges(world.size).isEmpty());
    EXPECT_TRUE(canvas.takeChanges(world.size).isEmpty());
    canvas.invalidate();
    const auto all = canvas.takeChanges(world.size).all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front(), (Rect{0, 0, 800, 420}));
    const auto resized = canvas.takeChanges({400, 200}).all();
    ASSERT_EQ(resized.size(), 1u);
    EXPECT_EQ(resized.front(), (Rect{0, 0, 400, 200}));
}

TEST(TileMask, MergesRectanglesOntoWholeTiles) {
    TileMask mask(100, 40, 16);
    EXPECT_TRUE(mask.isEmpty());
    EXPECT_TRUE(mask.rects().empty());
    mask.add({3.5, 2, 4, 4});      // tile (0, 0)
    mask.add({17, 20, 10, 10});    // tiles (1, 1)
    mask.add({-50, 33, 60, 2});    // off the left edge: tile (0, 2)
    mask.add({90, 35, 100, 100});  // past the corner: the partial tile (5, 2)
    EXPECT_EQ(mask.rects(), (std::vector<Rect>{{0, 0, 16, 16}, {16, 16, 16, 16}, {0, 32, 16, 8}, {80, 32, 20, 8}}));

    TileMask column(64, 64, 16);
    column.add({16, 0, 10, 60});  // one column of four tiles: one rectangle a row
    EXPECT_EQ(column.rects(),
              (std::vector<Rect>{{16, 0, 16, 16}, {16, 16, 16, 16}, {16, 32, 16, 16}, {16, 48, 16, 16}}));
    TileMask row(64, 64, 16);
    row.add({0, 20, 64, 4});  // one row: one run
    EXPECT_EQ(row.rects(), (std::vector<Rect>{{0, 16, 64, 16}}));

    TileMask edge(64, 64, 16);
    edge.add({16, 16, 16, 16});  // exactly one tile, its far edges excluded
    EXPECT_EQ(edge.rects(), (std::vector<Rect>{{16, 16, 16, 16}}));
}

// Merged runs cover exactly the marked tiles, never overlap, and join only runs of the same columns
// in the rows right below each other.
TEST(TileMask, MergedRunsCoverExactlyTheMarkedTiles) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;  // '#' marks a tile of 8 x 8
        std::size_t rectangles;
    };
    const Case cases[] = {
        {"nothing", {"....", "...."}, 0},
        {"one column", {".#..", ".#..", ".#..", ".#.."}, 1},
        {"block", {"###.", "###.", "...."}, 1},
        {"wider below", {".#..", "###.", "###."}, 2},
        {"side by side", {"#.#.", "#.#.", "#..."}, 2},
        {"gap between", {"##..", "....", "##.."}, 2},
        {"staircase", {"#...", "##..", "###.", "####"}, 4},
        {"shifted", {"##..", ".##.", "..##"}, 3},
        {"everything", {"#####", "#####", "#####"}, 1},
        {"two in a row then one", {"#.#", "#.#", "###"}, 3},
    };
    for (const Case& c : cases) {
        const int columns = static_cast<int>(std::strlen(c.rows.front()));
        const int rows = static_cast<int>(c.rows.size());
        // The last column and row only partly inside the view.
        TileMask mask(columns * 8 - 3, rows * 8 - 5);
        for (int r = 0; r < rows; ++r) {
            for (int k = 0; k < columns; ++k) {
                if (c.rows[static_cast<std::size_t>(r)][k] == '#') mask.add({k * 8.0 + 1, r * 8.0 + 1, 2, 2});
            }
        }
        const std::vector<Rect> merged = mask.mergedRects();
        EXPECT_EQ(merged.size(), c.rectangles) << c.name;
        std::vector<int> covered(static_cast<std::size_t>(mask.width() * mask.height()), 0);
        for (const Rect& rect : merged) {
            for (int y = static_cast<int>(rect.minY()); y < rect.maxY(); ++y) {
                for (int x = static_cast<int>(rect.minX()); x < rect.maxX(); ++x) {
                    ++covered[static_cast<std::size_t>(y * mask.width() + x)];
                }
            }
        }
        for (int y = 0; y < mask.height(); ++y) {
            for (int x = 0; x < mask.width(); ++x) {
                const int want = c.rows[static_cast<std::size_t>(y / 8)][x / 8] == '#' ? 1 : 0;
                ASSERT_EQ(covered[static_cast<std::size_t>(y * mask.width() + x)], want)
                    << c.name << " at " << x << ", " << y;
            }
        }
    }
}
