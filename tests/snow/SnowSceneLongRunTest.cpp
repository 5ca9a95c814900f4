#include <gtest/gtest.h>

#include <cmath>

#include "snow/SnowSceneFixtures.h"

using namespace quill;
using namespace quill::test;

namespace {

// Window ledges built the way the desktop builds them: front to back, each one's visible spans
// cut by the windows in front, occluders from those reaching into the band above its edge.
std::vector<Ledge> desktopLedges(const std::vector<std::pair<LedgeID, Rect>>& windows, const std::vector<Rect>& usable,
                                 const std::vector<Rect>& displays, bool dock) {
    std::vector<Ledge> ledges;
    std::vector<Rect> inFront;
    for (const auto& [id, frame] : windows) {
        Ledge l;
        l.id = id;
        l.frame = frame;
        l.visible = Ledge::windowTopSpans(frame, usable, inFront);
        for (const Rect& r : inFront) {
            if (r.intersects({frame.minX(), frame.minY() - 90, frame.width(), 104})) l.occluders.push_back(r);
        }
        l.capAreas = usable;
        ledges.push_back(l);
        inFront.push_back(frame);
    }
    if (dock) {
        Ledge d;
        d.id = Ledge::dockID;
        d.frame = {600, 1010, 700, 70};
        d.visible = {{610, 1290}};
        d.isDock = true;
        ledges.push_back(d);
    }
    for (std::size_t i = 0; i < displays.size(); ++i) {
        Ledge b;
        b.id = Ledge::screenBottomID(static_cast<std::uint32_t>(i));
        b.frame = {displays[i].minX(), displays[i].maxY() - 1, displays[i].width(), 1};
        b.visible = {{displays[i].minX(), displays[i].maxX()}};
        b.occluders = inFront;
        b.isScreenBottom = true;
        ledges.push_back(b);
    }
    return ledges;
}

void expectSound(const SnowScene& s) {
    ASSERT_LE(static_cast<int>(s.flakes().size()), SnowScene::flakeLimit);
    for (const Flake& f : s.flakes()) {
        ASSERT_TRUE(f.p.isFinite() && std::isfinite(f.vx) && std::isfinite(f.speed) && std::isfinite(f.angle));
        ASSERT_TRUE(f.display >= 0 && f.display < static_cast<int>(s.displays().size()));
    }
    for (const auto& [id, bed] : s.powder()) {
        ASSERT_EQ(bed.count(), Powder::cellCount(bed.ledge.frame.width()));
        for (int i = 0; i < bed.count(); ++i) {
            const double l = bed.levels[i];
            ASSERT_TRUE(std::isfinite(l)) << id << " " << i;
            ASSERT_GE(l, 0) << id << " " << i;
            // A slide may overfill its destination by 1.4; nothing else lifts a cell above capacity.
            ASSERT_LE(l, Powder::capacity(i) + 1.4 + 1e-9) << id << " " << i;
        }
        ASSERT_TRUE(std::isfinite(bed.dragTravel) && std::isfinite(bed.dragBaselineMass) &&
                    std::isfinite(bed.dragDrift) && std::isfinite(bed.dragSpeed));
    }
    ASSERT_LE(static_cast<int>(s.powderSpills().size()), SnowScene::spillLimit);
    for (const PowderSpill& p : s.powderSpills()) {
        ASSERT_TRUE(p.origin.isFinite() && std::isfinite(p.mass) && std::isfinite(p.drift) && p.mass >= 0);
    }
    if (s.powderGust()) {
        ASSERT_TRUE(std::isfinite(s.powderGust()->start) && std::isfinite(s.powderGust()->end));
    }
    if (s.powderSlide()) {
        ASSERT_TRUE(std::isfinite(s.powderSlide()->amount));
    }
    ASSERT_TRUE(std::isfinite(s.time()) && std::isfinite(s.windVelocity()));
}

}  // namespace

TEST(SnowSceneLongRun, TenMinutesOfRandomDesktopLife) {
    SnowRandom dice{2026};
    SnowScene s(dice.next());
    const std::vector<Rect> displays{{0, 0, 1920, 1080}, {1920, -200, 1440, 900}};
    const std::vector<Rect> usable{{0, 25, 1920, 985}, {1920, -200, 1440, 900}};
    s.setDisplays(displays);

    std::vector<std::pair<LedgeID, Rect>> windows;
    LedgeID nextWindow = 100;
    auto randomWindow = [&] {
        const double w = dice.uniform(20, 1400);
        const double h = dice.uniform(40, 800);
        return Rect{dice.uniform(-300, 3300), dice.uniform(-250, 1050), w, h};
    };
    for (int i = 0; i < 8; ++i) windows.push_back({nextWindow++, randomWindow()});
    bool dock = true;
    s.setLedges(desktopLedges(windows, usable, displays, dock));

    long dragged = -1;
    int gusts = 0, slides = 0, moves = 0, sprays = 0;
    const int frames = 60 * 60 * 10;
    for (int frame = 0; frame < frames; ++frame) {
        // A dragged window moves every frame, fast or slow, and is sampled every few frames.
        if (dragged >= 0 && dragged < static_cast<long>(windows.size())) {
            Rect& r = windows[dragged].second;
            r = r.offsetBy(dice.uniform(-25, 25), dice.uniform(-12, 12));
        }
        const double roll = dice.uniform(0, 1);
        if (roll < 0.004 && windows.size() < 14) {
            windows.push_back({nextWindow++, randomWindow()});  // appears
        } else if (roll < 0.007 && !windows.empty()) {
            windows.erase(windows.begin() + static_cast<long>(dice.index(windows.size())));  // disappears
        } else if (roll < 0.012 && !windows.empty()) {
            Rect& r = windows[dice.index(windows.size())].second;  // resizes in place
            r.size.width = dice.uniform(10, 1500);
        } else if (roll < 0.016 && !windows.empty()) {
            std::swap(windows.front(), windows[dice.index(windows.size())]);  // comes to the front
        } else if (roll < 0.02) {
            dragged = windows.empty() ? -1 : static_cast<long>(dice.index(windows.size()));
        } else if (roll < 0.024) {
            dragged = -1;
        } else if (roll < 0.027) {
            SnowOptions o(dice.uniform(0, 1), dice.uniform(0, 1), dice.uniform(0, 1) < 0.85, dice.uniform(0, 1) < 0.8);
            o.christmas = dice.uniform(0, 1) < 0.3;
            s.setOptions(o);
        } else if (roll < 0.029) {
            s.setAllowsDecorativeMotion(dice.uniform(0, 1) < 0.7);
        } else if (roll < 0.0295) {
            dock = !dock;
        }
        if (frame % 6 == 0 || (dragged >= 0 && frame % 2 == 0)) {
            s.setLedges(desktopLedges(windows, usable, displays, dock), frame % 6 == 0 ? 0.1 : 1.0 / 30, {}, frame > 0);
        }
        const double dt = frame % 997 == 0 ? 0.4 : (frame % 89 == 0 ? 0.001 : 1.0 / 60);
        s.advance(dt);
        expectSound(s);
        gusts += s.powderGust() && s.powderGust()->age == 0;
        slides += s.powderSlide() && s.powderSlide()->age == 0;
        sprays += s.flakes().size() > 0 && s.flakes().back().isSpray();
        for (const auto& [id, bed] : s.powder()) moves += bed.dragBaselineMass > 0;
        if (HasFatalFailure()) {
            ADD_FAILURE() << "at frame " << frame;
            return;
        }
    }
    EXPECT_GT(s.time(), 590);
    // The run went through the world's motions.
    EXPECT_GT(gusts, 10);
    EXPECT_GT(slides, 10);
    EXPECT_GT(sprays, 10);
    EXPECT_GT(moves, 10);
}
