/*
 * Sends mouse, key and menu events through the panels' handlers and checks what becomes of the
 * decorations, the selection and the saved layout. Each test places its decorations and runs a
 * frame so that they have panels, then keeps a panel and presses, drags and releases on it. The
 * scene changes with the event itself, but a panel's frame follows only at the next frame().
 * Placing a decoration also selects it, which several tests rely on or have to undo first.
 */
#include <cmath>

#include "desktop/DecorationOverlayFixture.h"

namespace quill {
namespace {

using testing::DecorationOverlayFixture;
using Key = DecorationPanel::Key;

class DecorationOverlayInputTest : public DecorationOverlayFixture {
protected:
    // Asks for the menu anew each time, so the titles show the decoration's present state. The
    // decoration needs a panel, so run a frame after placing it.
    std::vector<std::string> titles(const Uuid& id) {
        std::vector<std::string> out;
        for (const auto& e : panelOf(id)->handlers.contextMenu()) out.push_back(e.title);
        return out;
    }
    void choose(const Uuid& id, const std::string& title) {
        for (const auto& e : panelOf(id)->handlers.contextMenu()) {
            // Leaves the loop with the action, so the menu is not read on after the action has
            // changed the scene.
            if (e.title == title) return e.action();
        }
        ADD_FAILURE() << "no entry " << title;
    }
};

TEST_F(DecorationOverlayInputTest, DraggingMovesTheDecorationWithThePointerAndStoresIt) {
    const Uuid tree = place(DecorationKind::tree, {300, 500});
    const Uuid other = place(DecorationKind::redBauble, {800, 500});
    frame();
    const Point a = anchor(tree);
    const auto panel = panelOf(tree);
    press(panel, {a.x + 5, a.y - 30});
    // The bauble was placed last and held the selection until this press.
    EXPECT_EQ(decorations().selectedID(), tree);
    EXPECT_EQ(decorations().draggingID, tree);
    // From (+5, -30) to (+105, +10) about the anchor, the pointer travels (100, 40), and the
    // anchor must travel the same.
    dragTo(panel, {a.x + 105, a.y + 10});
    release(panel);
    // The anchor keeps its offset from the pointer.
    EXPECT_EQ(anchor(tree), (Point{a.x + 100, a.y + 40}));
    EXPECT_FALSE(decorations().draggingID);
    EXPECT_EQ(stored()[0], item(tree));
    EXPECT_EQ(item(other).x, stored()[1].x);
    // The item has already moved; the panel takes its new place only with this frame.
    frame();
    EXPECT_EQ(panelOf(tree)->frame, root(DecorationArtwork::bounds(item(tree), anchor(tree)).insetBy(-12, -12)));
}

TEST_F(DecorationOverlayInputTest, ADragStaysWithTheDecorationPressed) {
    const Uuid tree = place(DecorationKind::tree, {300, 500});
    frame();
    const Point a = anchor(tree);
    const auto panel = panelOf(tree);
    // Pressed right on the anchor, so the offset is zero and the anchor lands exactly where the
    // pointer goes.
    press(panel, a);
    // A delivery places a light string during the drag, which selects it.
    const Uuid lights = place(DecorationKind::lights, {700, 200});
    const Point lightsAt = anchor(lights);
    dragTo(panel, {a.x + 50, a.y});
    EXPECT_EQ(anchor(tree), (Point{a.x + 50, a.y}));
    EXPECT_EQ(anchor(lights), lightsAt);

    // Once its decoration has gone the drag is over.
    decorations().remove(tree);
    // The light string is still there to be moved by mistake: the drag must end, not pass to
    // another decoration.
    dragTo(panel, {a.x + 150, a.y});
    EXPECT_FALSE(overlay->decorationOverlay().isDragging());
    EXPECT_EQ(anchor(lights), lightsAt);
    release(panel);
}

TEST_F(DecorationOverlayInputTest, PullingOffAWindowCountsFromTheGrabPoint) {
    const Ledge ledge = window(7, Rect(100, 300, 600, 400));
    overlay->scene().setLedges({ledge});
    const Uuid tree = placeOnWindow(DecorationKind::tree, ledge, 400);
    frame();
    const auto panel = panelOf(tree);
    // Stops here if the edge had no room for a panel, since the presses below go through it.
    ASSERT_TRUE(panel);
    const Point a = anchor(tree);
    // Grabbed near the top of the tree, 60 pt above its anchor: a small move keeps it on the window.
    press(panel, {a.x, a.y - 60});
    // The pointer is now 55 pt above the edge but only 5 pt from the grab height. Measured from
    // the edge, this would already pull the tree off, as 36 pt is enough to do so below.
    dragTo(panel, {a.x + 20, a.y - 60 + 5});
    EXPECT_EQ(item(tree).windowID, 7u);
    EXPECT_EQ(anchor(tree), (Point{a.x + 20, a.y}));  // slides along the edge
    // 36 pt above the grab height: the tree comes loose and its anchor goes from y 300 to 264.
    dragTo(panel, {a.x + 20, a.y - 60 - 36});
    EXPECT_FALSE(item(tree).windowID);
    EXPECT_EQ(anchor(tree), (Point{a.x + 20, a.y - 36}));
    // Not attached again while the drag goes on, though near the edge again.
    dragTo(panel, {a.x + 20, a.y - 60 - 5});
    EXPECT_FALSE(item(tree).windowID);
    release(panel);
}

TEST_F(DecorationOverlayInputTest, OnlyAMovedDecorationAttachesOnRelease) {
    const Ledge ledge = window(7, Rect(100, 300, 600, 400));
    overlay->scene().setLedges({ledge});
    // Placed without a window id, so it stands free although it is just 10 pt below the window's
    // edge.
    const Uuid tree = place(DecorationKind::tree, {400, 310});
    frame();
    const Point a = anchor(tree);
    // The checks below mean something only if the tree is near enough to the edge to attach.
    ASSERT_LT(std::abs(a.y - 300), 18);
    const auto panel = panelOf(tree);

    // A press and release with no drag between them is not a move, so the tree stays free.
    press(panel, {a.x, a.y - 20});
    release(panel);
    EXPECT_FALSE(item(tree).windowID);
    EXPECT_EQ(stored().size(), 1u);

    // A resize ends where it started, but never attaches.
    const Rect box = DecorationArtwork::bounds(item(tree), a);
    const Point handle{box.maxX() + 2, box.minY() - 2};
    // The tree is already selected, so a press on the corner resizes it.
    press(panel, handle);
    dragTo(panel, {handle.x + 20, handle.y - 20});
    release(panel);
    EXPECT_GT(item(tree).scale, 1);
    EXPECT_FALSE(item(tree).windowID);

    press(panel, {a.x, a.y - 20});
    // The anchor moves 30 pt right to about x 430, inside the open stretch from 110 to 690, and
    // stays near the edge, so this release attaches it.
    dragTo(panel, {a.x + 30, a.y - 22});
    release(panel);
    EXPECT_EQ(item(tree).windowID, 7u);

    // Never onto the Dock or a screen bottom, nor by a light string.
    Ledge bottom = window(Ledge::screenBottomID(0), Rect(0, 880, 1440, 20));
    bottom.isScreenBottom = true;
    overlay->scene().setLedges({bottom});
    // 10 pt above the ledge and well within its open stretch, so only isScreenBottom keeps the
    // bauble from attaching.
    const Uuid bauble = place(DecorationKind::redBauble, {600, 870});
    frame();
    const Point b = anchor(bauble);
    press(panelOf(bauble), b);
    dragTo(panelOf(bauble), {b.x + 10, b.y});
    release(panelOf(bauble));
    EXPECT_FALSE(item(bauble).windowID);
}

TEST_F(DecorationOverlayInputTest, ResizingTakesASecondPressOnAHandle) {
    const Uuid tree = place(DecorationKind::tree, {300, 500});
    // Placing selected the tree; the first press has to find it unselected.
    decorations().setSelectedID(std::nullopt);
    frame();
    const Point a = anchor(tree);
    const Rect box = DecorationArtwork::bounds(item(tree), a);
    // 2 pt outside the box, yet still on the panel, which reaches 12 pt beyond it.
    const Point corner{box.maxX() + 2, box.maxY() + 2};
    const auto panel = panelOf(tree);

    // First press on the handle of an unselected decoration: a move.
    press(panel, corner);
    dragTo(panel, {corner.x + 10, corner.y});
    release(panel);
    EXPECT_EQ(item(tree).scale, 1);
    EXPECT_EQ(anchor(tree).x, a.x + 10);

    const Point moved = anchor(tree);
    // The first press selected the tree and the drag took its box 10 pt right, so the handle is
    // there now.
    const Point handle{corner.x + 10, corner.y};
    press(panel, handle);
    // Puts the pointer 1.5 times as far from the anchor as the handle was, along the same line, so
    // the scale goes from 1 to 1.5 while the anchor stays.
    dragTo(panel, {moved.x + (handle.x - moved.x) * 1.5, moved.y + (handle.y - moved.y) * 1.5});
    EXPECT_NEAR(item(tree).scale, 1.5, 1e-9);
    EXPECT_EQ(anchor(tree), moved);
    release(panel);
}

TEST_F(DecorationOverlayInputTest, PressingNearAStringEndStretchesIt) {
    const Uuid lights = place(DecorationKind::lights, {500, 200});
    frame();
    const DecorationItem before = item(lights);
    const Point a = anchor(lights);
    const auto panel = panelOf(lights);
    // The anchor is the middle of the string, so each end lies half the scaled span away from it.
    const double end = a.x + before.span * before.scale / 2;

    press(panel, {end - 12, a.y});
    // The string stretches evenly about its anchor: an end 150 pt away makes it 300 pt wide, and
    // the span is that width before scaling.
    dragTo(panel, {a.x + 150, a.y + 100});
    EXPECT_EQ(item(lights).span, 300 / before.scale);
    // The sag grows with each drag event by an amount that depends on the pointer's height, here 3
    // for 100 pt below the anchor, so a second event at the same height adds 3 more.
    EXPECT_EQ(item(lights).sag, before.sag + 3);
    // Sideways with the pointer below the anchor deepens it again.
    dragTo(panel, {a.x + 160, a.y + 100});
    EXPECT_EQ(item(lights).sag, before.sag + 6);
    // Far above the anchor the sag shrinks, but it stops at 0 and the string never arches upwards.
    dragTo(panel, {a.x + 160, a.y - 10000});
    EXPECT_EQ(item(lights).sag, 0);
    EXPECT_EQ(anchor(lights), a);
    release(panel);

    // Elsewhere on the string it moves.
    press(panel, {a.x, a.y + 10});
    dragTo(panel, {a.x + 40, a.y + 10});
    release(panel);
    EXPECT_EQ(anchor(lights).x, a.x + 40);
}

TEST_F(DecorationOverlayInputTest, DoubleClickShakesASnowGlobe) {
    const Uuid globe = place(DecorationKind::snowGlobe, {300, 500});
    const Uuid tree = place(DecorationKind::tree, {600, 500});
    frame();
    // Activating the tree must leave the globe still.
    panelOf(tree)->handlers.activated();
    EXPECT_EQ(decorations().globeTime(globe), 0);
    panelOf(globe)->handlers.activated();
    EXPECT_EQ(decorations().globeTime(globe), DecorationScene::Globes::shake);
}

TEST_F(DecorationOverlayInputTest, Keys) {
    const Uuid a = place(DecorationKind::tree, {300, 500});
    const Uuid b = place(DecorationKind::redBauble, {600, 500});
    const Uuid c = place(DecorationKind::star, {900, 500});
    frame();
    // Keys act on the selected decoration, not on the one whose panel receives them, so this one
    // panel serves the whole test.
    const auto panel = panelOf(a);

    // Tab (Shift-Tab is the same key to a panel) walks forward and wraps; from nothing it starts.
    decorations().setSelectedID(std::nullopt);
    key(panel, Key::tab);
    EXPECT_EQ(decorations().selectedID(), a);
    key(panel, Key::tab);
    key(panel, Key::tab);
    EXPECT_EQ(decorations().selectedID(), c);
    key(panel, Key::tab);
    EXPECT_EQ(decorations().selectedID(), a);

    struct Arrow {
        Key key;
        // World y grows downwards, so Key::down adds 8.
        Point by;
    };
    for (const Arrow& arrow :
         {Arrow{Key::left, {-8, 0}}, Arrow{Key::right, {8, 0}}, Arrow{Key::down, {0, 8}}, Arrow{Key::up, {0, -8}}}) {
        // Selected afresh each time, as the panel receiving the key belongs to another decoration.
        decorations().setSelectedID(b);
        const Point before = anchor(b);
        key(panel, arrow.key);
        EXPECT_EQ(anchor(b), (Point{before.x + arrow.by.x, before.y + arrow.by.y}));
        EXPECT_EQ(stored()[1], item(b));
    }

    for (const Key del : {Key::deleteBackward, Key::deleteForward}) {
        // Takes the tree first and then the bauble, leaving only the star.
        decorations().setSelectedID(decorations().items().front().id);
        key(panel, del);
        EXPECT_EQ(stored().size(), decorations().items().size());
    }
    EXPECT_EQ(decorations().items().size(), 1u);
    // Without a selection Delete and the arrows do nothing.
    const Point left = anchor(c);
    // The last deletion left nothing selected.
    key(panel, Key::deleteBackward);
    key(panel, Key::left);
    EXPECT_EQ(decorations().items().size(), 1u);
    EXPECT_EQ(anchor(c), left);

    // Escape ends editing: every panel goes at once.
    decorations().setSelectedID(c);
    // Starts a drag, so that Escape has one to end. No frame follows: the panels must close with
    // the key itself.
    press(panelOf(c), left);
    key(panelOf(c), Key::escape);
    EXPECT_FALSE(decorations().mouseInteraction());
    EXPECT_FALSE(decorations().selectedID());
    EXPECT_TRUE(panels().empty());
    EXPECT_TRUE(decorations().inputRenderedIDs.empty());
    EXPECT_FALSE(overlay->decorationOverlay().isDragging());
}

TEST_F(DecorationOverlayInputTest, ContextMenus) {
    const Uuid tree = place(DecorationKind::tree, {300, 500});
    const Uuid globe = place(DecorationKind::snowGlobe, {600, 500});
    const Uuid gift = place(DecorationKind::gift, {900, 500});
    // Open Present is expected below for a gift marked as delivered.
    decorations().update(gift, [](DecorationItem& i) { i.delivered = true; });
    const Uuid bauble = place(DecorationKind::redBauble, {1100, 500});
    frame();

    using Titles = std::vector<std::string>;
    EXPECT_EQ(titles(tree), (Titles{"Turn Lights Off", "Remove Star", "Duplicate", "Show in Front of Apps", "Remove"}));
    EXPECT_EQ(titles(globe), (Titles{"Shake Snow Globe", "Duplicate", "Show in Front of Apps", "Remove"}));
    EXPECT_EQ(titles(gift), (Titles{"Open Present", "Duplicate", "Show in Front of Apps", "Remove"}));
    EXPECT_EQ(titles(bauble), (Titles{"Duplicate", "Show in Front of Apps", "Remove"}));

    choose(tree, "Turn Lights Off");
    choose(tree, "Remove Star");
    EXPECT_FALSE(item(tree).treeLights);
    EXPECT_FALSE(item(tree).treeStar);
    EXPECT_EQ(titles(tree), (Titles{"Turn Lights On", "Add Star", "Duplicate", "Show in Front of Apps", "Remove"}));
    EXPECT_EQ(stored()[0], item(tree));

    choose(globe, "Shake Snow Globe");
    EXPECT_EQ(decorations().globeTime(globe), DecorationScene::Globes::shake);

    choose(bauble, "Duplicate");
    // Four were placed and the copy makes five; removing the bauble later brings it back to four.
    EXPECT_EQ(decorations().items().size(), 5u);

    // Chosen on one decoration, this switches the whole scene and is saved under its own key.
    choose(bauble, "Show in Front of Apps");
    EXPECT_TRUE(decorations().inFrontOfApps());
    EXPECT_EQ(defaults.boolValue(DecorationScene::frontKey), true);
    // The last entry is Remove, and the one before it switches between front and back.
    EXPECT_EQ(titles(bauble).end()[-2], "Show Behind Apps");
    choose(bauble, "Show Behind Apps");
    EXPECT_FALSE(decorations().inFrontOfApps());

    choose(bauble, "Remove");
    EXPECT_EQ(decorations().items().size(), 4u);
    EXPECT_EQ(stored().size(), 4u);

    // A panel whose decoration has gone offers no menu.
    const auto panel = panelOf(tree);
    decorations().remove(tree);
    EXPECT_TRUE(panel->handlers.contextMenu().empty());
}

}  // namespace
}  // namespace quill
