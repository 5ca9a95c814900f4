#include "desktop/DecorationOverlayFixture.h"
#include "snow/SnowSceneProbe.h"

namespace quill {
namespace {

using testing::DecorationOverlayFixture;
using testing::FakeDesktop;
using Level = DecorationLevel;

class DecorationOverlayTest : public DecorationOverlayFixture {
protected:
    std::vector<std::shared_ptr<FakeDesktop::DecorationWindow>> backgrounds() const {
        std::vector<std::shared_ptr<FakeDesktop::DecorationWindow>> out;
        for (const auto& w : desktop->decorationWindows) {
            if (w->open) out.push_back(w);
        }
        return out;
    }
    // A snowman of three balls standing on the ledge, `x` from its left end.
    int addSnowman(const Ledge& ledge, double x) {
        SnowStack s;
        s.id = nextStack++;
        s.ledge = ledge.id;
        s.x = x;
        s.sizes = {15, 11, 8};
        SnowSceneProbe::stacks(overlay->scene()).push_back(s);
        return s.id;
    }
    int nextStack = 100;
    // The shown panels of a level, bottom to top, by what they draw.
    std::vector<PanelKey> stacked(Level level) {
        std::vector<PanelKey> out;
        for (const FakeDesktop::EditPanel* p : desktop->panelStacks[level]) {
            if (p->picture->item) {
                out.emplace_back(p->picture->item->id);
            } else {
                out.emplace_back(p->picture->stack->id);
            }
        }
        return out;
    }
};

TEST_F(DecorationOverlayTest, OneBackgroundPerScreenOpensAndClosesWithTheStage) {
    ASSERT_EQ(backgrounds().size(), 2u);
    EXPECT_EQ(backgrounds()[0]->screen.identifier, "main");
    EXPECT_EQ(backgrounds()[0]->level, Level::behindApps);

    frame();
    EXPECT_GT(backgrounds()[0]->draws, 0);
    overlay->update(false, false, false, options);
    EXPECT_TRUE(backgrounds().empty());

    // Reopened fully faded in from an off stage: exactly one window per screen again.
    run();
    EXPECT_EQ(backgrounds().size(), 2u);
    EXPECT_EQ(desktop->decorationWindows.size(), 4u);

    // Pausing fades them out with the snow, then closes them.
    run(true);
    frame(0.25);
    ASSERT_EQ(backgrounds().size(), 2u);
    EXPECT_EQ(backgrounds()[0]->opacity, 0.5);
    frame(0.25);
    frame(0.25);
    EXPECT_TRUE(backgrounds().empty());
    run(false);
    frame(0.25);
    ASSERT_EQ(backgrounds().size(), 2u);
    EXPECT_EQ(backgrounds()[1]->opacity, 0.5);
}

TEST_F(DecorationOverlayTest, PanelsOnlyWhileEditingChristmasOnARunningStage) {
    const Uuid tree = place(DecorationKind::tree, {300, 500});
    const Uuid bauble = place(DecorationKind::redBauble, {-600, 400}, 1);
    frame();
    EXPECT_EQ(panelIDs(), (std::set<Uuid>{tree, bauble}));
    EXPECT_EQ(decorations().inputRenderedIDs, panelIDs());
    EXPECT_EQ(panelOf(tree)->name, "Christmas Tree decoration");
    // The panel is the decoration's box grown by 12 pt, in root coordinates, and draws it there.
    const Rect box = DecorationArtwork::bounds(item(tree), anchor(tree)).insetBy(-12, -12);
    EXPECT_EQ(panelOf(tree)->frame, root(box));
    EXPECT_EQ(panelOf(tree)->picture->anchor, anchor(tree));
    EXPECT_EQ(panelOf(tree)->level, Level::behindAppsInput);

    struct Case {
        const char* what;
        std::function<void()> change, undo;
    };
    const Case cases[] = {
        {"edit mode off", [&] { decorations().setMouseInteraction(false); },
         [&] { decorations().setMouseInteraction(true); }},
        {"Christmas off",
         [&] {
             options.christmas = false;
             run();
         },
         [&] {
             options.christmas = true;
             run();
         }},
        {"paused", [&] { run(true); }, [&] { run(false); }},
    };
    for (const Case& c : cases) {
        c.change();
        frame();
        EXPECT_TRUE(panels().empty()) << c.what;
        EXPECT_TRUE(decorations().inputRenderedIDs.empty()) << c.what;
        c.undo();
        // Back at full opacity the panels return.
        for (int i = 0; i < 40 && panelIDs().size() < 2; ++i) frame(0.1);
        EXPECT_EQ(panelIDs().size(), 2u) << c.what;
    }
}

TEST_F(DecorationOverlayTest, PanelsFollowTheirItemsAndAreReused) {
    const Uuid tree = place(DecorationKind::tree, {300, 500});
    frame();
    const auto panel = panelOf(tree);
    ASSERT_TRUE(panel);
    frame();
    EXPECT_EQ(panel->frameChanges, 1);

    decorations().moveSelected({340, 520}, displays());
    frame();
    EXPECT_EQ(panelOf(tree), panel);
    EXPECT_EQ(panel->frameChanges, 2);
    EXPECT_EQ(panel->frame, root(DecorationArtwork::bounds(item(tree), anchor(tree)).insetBy(-12, -12)));
    EXPECT_TRUE(panel->picture->selected);

    // In front of apps: the backgrounds float, the desktop panels go above the apps.
    decorations().setInFrontOfApps(true);
    frame();
    frame();
    for (const auto& b : backgrounds()) {
        EXPECT_EQ(b->level, Level::inFront);
        EXPECT_EQ(b->levelChanges, 1);
    }
    EXPECT_EQ(panel->level, Level::inFrontInput);

    decorations().remove(tree);
    frame();
    EXPECT_FALSE(panel->visible);
    EXPECT_TRUE(panels().empty());
    EXPECT_TRUE(decorations().inputRenderedIDs.empty());
}

TEST_F(DecorationOverlayTest, ALightStringTakesTheMouseOnlyAlongItsWire) {
    const Uuid lights = place(DecorationKind::lights, {500, 200});
    const Uuid tree = place(DecorationKind::tree, {900, 500});
    decorations().setSelectedID(lights);
    decorations().stretchSelected(400, 60);
    frame();
    auto takes = [&](const Uuid& id, Point p) {
        const auto& area = panelOf(id)->picture->inputArea;
        return std::any_of(area.begin(), area.end(), [&](const Rect& r) { return r.contains(p); });
    };
    const Point a = anchor(lights);
    const Rect panel = panelOf(lights)->picture->worldFrame;
    struct Case {
        const char* what;
        Point p;
        bool takes;
    };
    const Case cases[] = {
        {"the wire's middle", {a.x, a.y + 60}, true},
        {"a bulb under the middle", {a.x, a.y + 78}, true},
        {"an end", {a.x - 200, a.y}, true},
        {"just outside an end, to stretch", {a.x + 212, a.y}, true},
        {"under the wire near an end", {a.x - 170, a.y + 70}, false},
        {"over the middle", {a.x, a.y + 20}, false},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(panel.contains(c.p)) << c.what;
        EXPECT_EQ(takes(lights, c.p), c.takes) << c.what;
    }
    // Any other decoration takes it over its whole panel.
    EXPECT_EQ(panelOf(tree)->picture->inputArea, (std::vector<Rect>{panelOf(tree)->picture->worldFrame}));
}

TEST_F(DecorationOverlayTest, BelowFullOpacityDecorationPanelsGoAndSnowmenStay) {
    const Ledge ledge = window(7, Rect(100, 300, 600, 400));
    overlay->scene().setLedges({ledge});
    place(DecorationKind::tree, {300, 800});
    addSnowman(ledge, 300);
    frame();
    ASSERT_EQ(panels().size(), 1u);
    ASSERT_EQ(panels(Role::snowman).size(), 1u);

    overlay->decorationOverlay().setOpacity(0.99);
    EXPECT_TRUE(panels().empty());
    EXPECT_TRUE(decorations().inputRenderedIDs.empty());
    EXPECT_EQ(panels(Role::snowman).size(), 1u);
    EXPECT_EQ(backgrounds()[0]->opacity, 0.99);

    overlay->decorationOverlay().setOpacity(1);
    frame();
    EXPECT_EQ(panels().size(), 1u);
}

TEST_F(DecorationOverlayTest, WindowDecorationsNeedRoomOnAnOpenEdge) {
    struct Case {
        const char* what;
        double openTo;  // the open stretch of the edge ends here; the anchor is at 400
        std::vector<Rect> occluders;
        bool panel;
    };
    const Case cases[] = {
        {"well inside", 690, {}, true},
        {"10 pt inside the open stretch", 410, {}, true},
        {"9 pt inside", 409, {}, false},
        {"a window in front touches its box", 690, {Rect(420, 200, 200, 90)}, false},
        {"a window in front beside it", 690, {Rect(480, 200, 200, 90)}, true},
    };
    for (const Case& c : cases) {
        Ledge ledge = window(7, Rect(100, 300, 600, 400), c.occluders);
        ledge.visible = {ClosedInterval{110, c.openTo}};
        overlay->scene().setLedges({ledge});
        const Uuid id = placeOnWindow(DecorationKind::redBauble, ledge, 400);
        ASSERT_EQ(anchor(id).x, 400);
        frame();
        EXPECT_EQ(panelOf(id) != nullptr, c.panel) << c.what;
        EXPECT_EQ(decorations().inputRenderedIDs, panelIDs()) << c.what;
        if (const auto p = panelOf(id)) {
            EXPECT_EQ(p->level, Level::inFrontInput) << c.what;
            // Cut at the window's top edge.
            EXPECT_EQ(p->frame->maxY(), root(Point{0, 300}).y) << c.what;
        }
        decorations().clear();
        overlay->scene().setLedges({});
        frame();
    }
}

TEST_F(DecorationOverlayTest, SnowmenGetPanelsAndAPopoverOutsideSnowPlay) {
    const Ledge ledge = window(7, Rect(100, 300, 600, 400));
    overlay->scene().setLedges({ledge});
    const int first = addSnowman(ledge, 200);
    const int second = addSnowman(ledge, 400);
    addSnowman(ledge, 15);  // too near the end of the open stretch
    frame();
    auto snowmen = panels(Role::snowman);
    ASSERT_EQ(snowmen.size(), 2u);
    EXPECT_EQ(snowmen[0]->name, "Dress Snowman");
    EXPECT_EQ(snowmen[0]->level, Level::inFrontInput);
    EXPECT_EQ(snowmen[0]->picture->stack->id, first);
    // From 22 pt above the head down to the base, 8 pt wider than the bottom ball on each side.
    const Point base = *overlay->scene().stackBase(overlay->scene().stacks()[0]);
    const double h = overlay->scene().stacks()[0].height();
    EXPECT_EQ(snowmen[0]->frame, root(Rect(base.x - 23, base.y - h - 22, 46, h + 22)));
    EXPECT_EQ(snowmen[0]->picture->inputArea, (std::vector<Rect>{snowmen[0]->picture->worldFrame}));
    EXPECT_FALSE(snowmen[0]->handlers.dragged);
    EXPECT_FALSE(snowmen[0]->handlers.key);

    // A press opens the popover with the snowman's dress; choices restyle it.
    snowmen[0]->handlers.down(root(base));
    ASSERT_EQ(desktop->popovers.size(), 1u);
    EXPECT_EQ(desktop->popovers[0]->style, SnowmanStyle::classic);
    EXPECT_EQ(desktop->popovers[0]->anchor, *snowmen[0]->frame);
    SnowmanStyle dressed = SnowmanStyle::classic;
    dressed.hat = SnowmanStyle::Hat::topHat;
    dressed.scarf = SnowmanStyle::Scarf::gold;
    desktop->popovers[0]->changed(dressed);
    EXPECT_EQ(overlay->scene().stacks()[0].style, dressed);
    EXPECT_EQ(overlay->scene().stacks()[1].style, SnowmanStyle::classic);

    // The other snowman's menu opens its own popover in place of the first.
    const auto entries = snowmen[1]->handlers.contextMenu();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, "Dress Snowman");
    entries[0].action();
    ASSERT_EQ(desktop->popovers.size(), 2u);
    EXPECT_FALSE(desktop->popovers[0]->open);
    EXPECT_EQ(overlay->decorationOverlay().popoverSnowman(), second);

    // Closing itself, the popover is forgotten.
    desktop->popovers[1]->closed();
    EXPECT_FALSE(overlay->decorationOverlay().popoverSnowman());

    // Snow Play takes the snowmen's panels, and an open popover with them.
    snowmen[0]->handlers.down(root(base));
    run(false, true);
    frame();
    EXPECT_TRUE(panels(Role::snowman).empty());
    EXPECT_FALSE(desktop->popovers.back()->open);
    EXPECT_FALSE(overlay->decorationOverlay().popoverSnowman());
}

TEST_F(DecorationOverlayTest, PanelsStackInTheOrderTheItemsAreDrawn) {
    const Ledge ledge = window(7, Rect(100, 300, 600, 400));
    overlay->scene().setLedges({ledge});
    decorations().setInFrontOfApps(true);
    // Desktop decorations under the snowmen, decorations riding windows over them.
    const Uuid onWindow = placeOnWindow(DecorationKind::star, ledge, 250);
    const Uuid tree = place(DecorationKind::tree, {300, 600});
    const int snowman = addSnowman(ledge, 450);
    const Uuid lights = place(DecorationKind::lights, {320, 560});
    frame();
    EXPECT_EQ(stacked(Level::inFrontInput), (std::vector<PanelKey>{tree, lights, snowman, onWindow}));

    // A duplicate lies over the others on the desktop; selecting and arranging leave the order.
    const auto copy = decorations().duplicate(tree);
    ASSERT_TRUE(copy);
    frame();
    decorations().setSelectedID(tree);
    WindowFrames windows{{ledge.id, ledge.frame}};
    decorations().arrange(displays(), windows);
    frame();
    EXPECT_EQ(stacked(Level::inFrontInput), (std::vector<PanelKey>{tree, lights, *copy, snowman, onWindow}));

    // Behind the apps the desktop decorations keep their order at their own level.
    decorations().setInFrontOfApps(false);
    frame();
    EXPECT_EQ(stacked(Level::behindAppsInput), (std::vector<PanelKey>{tree, lights, *copy}));
    EXPECT_EQ(stacked(Level::inFrontInput), (std::vector<PanelKey>{snowman, onWindow}));

    // Panels gone in a fade and made again, and one item removed, leave the others in order.
    overlay->decorationOverlay().setOpacity(0.5);
    overlay->decorationOverlay().setOpacity(1);
    decorations().remove(lights);
    frame();
    EXPECT_EQ(stacked(Level::behindAppsInput), (std::vector<PanelKey>{tree, *copy}));
    EXPECT_EQ(stacked(Level::inFrontInput), (std::vector<PanelKey>{snowman, onWindow}));

    // A steady scene restacks nothing.
    int restacks = 0;
    for (const auto& p : desktop->editPanels) restacks += p->restacks;
    frame();
    int after = 0;
    for (const auto& p : desktop->editPanels) after += p->restacks;
    EXPECT_EQ(after, restacks);
}

TEST_F(DecorationOverlayTest, StoppingClosesEverything) {
    const Ledge ledge = window(7, Rect(100, 300, 600, 400));
    overlay->scene().setLedges({ledge});
    place(DecorationKind::tree, {300, 800});
    addSnowman(ledge, 300);
    frame();
    panels(Role::snowman)[0]->handlers.down(root(Point{400, 280}));
    ASSERT_TRUE(desktop->popovers.back()->open);

    overlay->stop();
    EXPECT_TRUE(backgrounds().empty());
    EXPECT_TRUE(panels().empty());
    EXPECT_TRUE(panels(Role::snowman).empty());
    EXPECT_FALSE(desktop->popovers.back()->open);
    EXPECT_TRUE(decorations().inputRenderedIDs.empty());
}

}  // namespace
}  // namespace quill
