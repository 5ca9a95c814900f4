/*
 * Sends mouse events to the preview surface of a real settings section and checks what they do to
 * two scenes: the desktop, which holds the user's decorations, and the studio's smaller preview of
 * it. Items are placed on the desktop, located through their preview copies, then pressed or
 * dragged in preview points, and the result is read back from both. Apart from the checks that the
 * mouse is ignored, a test must first turn on the desktop's mouse interaction. A press on the
 * sample snowman takes another route: it opens a popover whose choices stay in the preview.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMouseEvent>
#include <QTest>

#include "decorations/DecorationGeometry.h"
#include "main/TestApplication.h"
#include "platform/core/UserDefaults.h"
#include "settings/Preferences.h"
#include "settings/StudioSession.h"
#include "settings/ui/DecorationSettings.h"
#include "settings/ui/SnowmanPopover.h"
#include "settings/ui/SnowmanPopoverContent.h"
#include "settings/ui/SnowmanStylePalette.h"
#include "settings/ui/StudioPreview.h"
#include "snow/SnowScene.h"
#include "snow/art/DemoSceneArtwork.h"

namespace quill {
namespace {

// The studio preview inside the real Decorate section, sized so that widget points are world points.
class StudioPreviewTest : public ::testing::Test {
protected:
    StudioPreviewTest() : preferences(defaults), desktop(4, &defaults), studio(desktop, DemoScene::scene(9)) {
        testing::testApplication();
        preferences.update([](SnowOptions& o) { o.christmas = true; });
        // This display is 1440 by 900 and the preview 720 by 390, so a preview point is worth 2
        // desktop points across and about 2.31 down. Positions are therefore compared as fractions
        // of each display.
        desktop.setDisplays({Rect(0, 0, 1440, 900)});
        section = std::make_unique<DecorationSettings>(preferences, studio);
        section->resize(780, 1600);
        // The fixed size keeps the section's layout from stretching the preview, which would break
        // the divisions by 720 and 390 in the tests.
        preview()->setFixedSize(720, 390);
        section->show();
    }

    StudioPreviewSurface* preview() { return section->preview(); }
    DecorationScene& desktopModel() { return desktop.decorations(); }
    DecorationScene& previewModel() { return studio.preview().decorations(); }

    // `at` is in desktop points. The selection is cleared afterwards so that a test's first press
    // meets an unselected item.
    Uuid place(DecorationKind kind, Point at) {
        const auto id = desktopModel().place(kind, 0, at, desktop.displays());
        EXPECT_TRUE(id);
        desktopModel().setSelectedID(std::nullopt);
        return *id;
    }

    // Returns a copy, so it has to be fetched again after each edit. A missing item fails the test
    // and yields a default item.
    DecorationItem previewItem(const Uuid& id) {
        for (const DecorationItem& item : previewModel().items()) {
            if (item.id == id) return item;
        }
        ADD_FAILURE() << "no preview item";
        return {};
    }
    DecorationItem desktopItem(const Uuid& id) {
        for (const DecorationItem& item : desktopModel().items()) {
            if (item.id == id) return item;
        }
        ADD_FAILURE() << "no desktop item";
        return {};
    }
    // Passes no window frames, so it suits items placed on the display. An item attached to a
    // window needs the sample window's frame and is located separately in its test.
    Point anchor(const Uuid& id) { return *previewModel().position(previewItem(id), studio.preview().displays(), {}); }
    // The box is a snapshot in preview points and goes stale once the item moves or changes size.
    Rect box(const Uuid& id) { return DecorationArtwork::bounds(previewItem(id), anchor(id)); }

    // Delivers the event straight to the preview and returns once it is handled, so results can be
    // checked on the next line. A release reports no held button, while a press and a move report
    // the left one.
    void mouse(QEvent::Type type, Point p) {
        const QPointF at(p.x, p.y);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, preview()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(preview(), &event);
    }
    void drag(Point from, Point to) {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }

    // Declaration order matters: the desktop is given a pointer to `defaults`, and the studio and
    // the section are built on the members above them. Destruction runs in reverse, so the section
    // goes first.
    MemoryDefaults defaults;
    Preferences preferences;
    SnowScene desktop;
    StudioSession studio;
    std::unique_ptr<DecorationSettings> section;
};

TEST_F(StudioPreviewTest, OutsideEditModeThePreviewIgnoresTheMouse) {
    const Uuid tree = place(DecorationKind::tree, {400, 600});
    const DecorationItem before = desktopItem(tree);
    const Rect b = box(tree);
    // The drag starts in the middle of the tree, where it would take hold if edit mode were on.
    drag({b.midX(), b.midY()}, {b.midX() + 60, b.midY()});
    EXPECT_FALSE(desktopModel().selectedID());
    EXPECT_EQ(desktopItem(tree), before);
}

TEST_F(StudioPreviewTest, APressSelectsAndADragMovesTheDesktopItem) {
    desktopModel().setMouseInteraction(true);
    const Uuid tree = place(DecorationKind::tree, {400, 600});
    const Point start = anchor(tree);
    const Rect b = box(tree);
    // The grip differs from the anchor, so the checks below also show that the item keeps its
    // offset from the pointer instead of jumping to it.
    const Point grip{b.midX(), b.midY()};

    mouse(QEvent::MouseButtonPress, grip);
    EXPECT_EQ(desktopModel().selectedID(), tree);
    EXPECT_EQ(previewModel().selectedID(), tree);
    EXPECT_FALSE(preview()->resizing());
    mouse(QEvent::MouseMove, {grip.x + 90, grip.y - 30});
    mouse(QEvent::MouseButtonRelease, {grip.x + 90, grip.y - 30});

    // The desktop item moved by the same share of its display, and the preview shows it there.
    const DecorationItem moved = desktopItem(tree);
    // With an anchor at x 200, for example, the drag ends at 290 and the stored fraction is 290 /
    // 720 = 0.403.
    EXPECT_NEAR(moved.x, (start.x + 90) / 720, 0.002);
    EXPECT_NEAR(moved.y, (start.y - 30) / 390, 0.002);
    EXPECT_NEAR(anchor(tree).x, start.x + 90, 1);
    EXPECT_NEAR(anchor(tree).y, start.y - 30, 1);
    EXPECT_EQ(previewItem(tree).scale, moved.scale);
}

TEST_F(StudioPreviewTest, ACornerResizesOnlyOnASecondPressNearItsHandle) {
    desktopModel().setMouseInteraction(true);
    const Uuid gift = place(DecorationKind::gift, {700, 600});
    Rect b = box(gift);
    const Point corner{b.maxX() + 3, b.maxY() + 3};  // near the bottom right handle
    // Proves that the point already counts as a handle, so the first press can fail to resize only
    // because the gift was not selected.
    ASSERT_TRUE(DecorationArtwork::resizeHandle(previewItem(gift), anchor(gift), corner));

    // The first press only selects: dragging moves the gift, its size stays.
    mouse(QEvent::MouseButtonPress, corner);
    EXPECT_EQ(desktopModel().selectedID(), gift);
    EXPECT_FALSE(preview()->resizing());
    mouse(QEvent::MouseMove, {corner.x + 20, corner.y});
    mouse(QEvent::MouseButtonRelease, {corner.x + 20, corner.y});
    EXPECT_EQ(desktopItem(gift).scale, 1);

    // A second press on the handle of the selected gift resizes it, on the desktop too.
    b = box(gift);
    const Point a = anchor(gift);
    const Point handle{b.maxX() + 3, b.maxY() + 3};
    mouse(QEvent::MouseButtonPress, handle);
    EXPECT_TRUE(preview()->resizing());
    // Lies on the line from the anchor through the handle, 1.5 times as far out. The scale follows
    // that ratio, so it goes from 1 to 1.5.
    const Point farther{a.x + (handle.x - a.x) * 1.5, a.y + (handle.y - a.y) * 1.5};
    mouse(QEvent::MouseMove, farther);
    mouse(QEvent::MouseButtonRelease, farther);
    EXPECT_FALSE(preview()->resizing());
    EXPECT_NEAR(desktopItem(gift).scale, 1.5, 0.01);
    EXPECT_EQ(previewItem(gift).scale, desktopItem(gift).scale);

    // A press away from every handle of the selected gift moves it instead.
    mouse(QEvent::MouseButtonPress, {b.midX(), b.midY()});
    EXPECT_FALSE(preview()->resizing());
    mouse(QEvent::MouseButtonRelease, {b.midX(), b.midY()});
}

TEST_F(StudioPreviewTest, APressNearAnEndStretchesALightStringAtOnce) {
    desktopModel().setMouseInteraction(true);
    const Uuid lights = place(DecorationKind::lights, {720, 200});
    const DecorationItem item = previewItem(lights);
    const Point a = anchor(lights);
    // `span` is stored unscaled. Multiplied by both scales it is the string's width in the
    // preview, and half of that reaches from the anchor to an end.
    const double half = item.span * item.scale * item.presentationScale / 2;

    // Well inside the string: a press there moves it.
    mouse(QEvent::MouseButtonPress, {a.x + half - 20, a.y + 4});
    EXPECT_FALSE(preview()->resizingLights());
    mouse(QEvent::MouseButtonRelease, {a.x + half - 20, a.y + 4});
    // The press above selected the string, so it is deselected to show that stretching, unlike a
    // corner resize, needs no earlier selection.
    desktopModel().setSelectedID(std::nullopt);

    // Within 12 pt of the left end, unselected before: the string stretches.
    mouse(QEvent::MouseButtonPress, {a.x - half + 10, a.y + 4});
    EXPECT_TRUE(preview()->resizingLights());
    mouse(QEvent::MouseMove, {a.x - 100, a.y + 4});
    mouse(QEvent::MouseButtonRelease, {a.x - 100, a.y + 4});
    EXPECT_FALSE(preview()->resizingLights());
    // The string stays centred on its anchor, so an end 100 pt away means a width of 200 pt.
    // Dividing by the scales gives the stored span; if their product were 0.5, it would be 400.
    const double span = 200 / (item.scale * item.presentationScale);
    EXPECT_NEAR(desktopItem(lights).span, span, 0.01);
    EXPECT_EQ(desktopItem(lights).sag, item.sag);
    EXPECT_NEAR(previewItem(lights).span, span, 0.01);
}

TEST_F(StudioPreviewTest, AWindowItemDraggedAlongTheSampleWindowMovesAlongTheRealOne) {
    Ledge ledge;
    ledge.id = 42;
    // The window is 980 pt wide, twice the sample window's 490, so a drag of 49 pt in the preview
    // must add 98 to the offset.
    ledge.frame = Rect(200, 300, 980, 400);
    ledge.visible = {ClosedInterval{200, 1180}};
    desktop.setLedges({ledge});
    desktopModel().setMouseInteraction(true);
    const auto star = desktopModel().place(DecorationKind::star, 0, std::nullopt, desktop.displays(), 42u, ledge.frame);
    ASSERT_TRUE(star);
    const double before = *desktopItem(*star).windowOffset;
    // The preview copy hangs on the sample window, so its position can be found only when that
    // window's frame is passed under the preview's window ID.
    const Point a = *previewModel().position(previewItem(*star), studio.preview().displays(),
                                             {{DecorationScene::Mirroring::previewWindowID, DemoScene::desktopWindow}});
    const Rect b = DecorationArtwork::bounds(previewItem(*star), a);
    drag({b.midX(), b.midY()}, {b.midX() + 49, b.midY()});
    // 49 pt along the 490 pt sample window is a tenth of the real window.
    const DecorationItem moved = desktopItem(*star);
    ASSERT_TRUE(moved.windowOffset);
    EXPECT_NEAR(*moved.windowOffset, before + 98, 2);
    EXPECT_EQ(moved.windowID, 42u);
}

TEST_F(StudioPreviewTest, APressOnTheSnowmanDressesThePreviewSnowmanOnly) {
    ASSERT_EQ(studio.preview().stacks().size(), 1u);
    // A copy, so that it still holds the old style after the popover changes the stack.
    const SnowStack before = studio.preview().stacks()[0];
    // The snowman's base is at y 371. This point is 12 pt above it, and the press at 371 + 2
    // further down just misses.
    const Point onSnowman{648, 371 - 12};
    mouse(QEvent::MouseButtonPress, onSnowman);
    mouse(QEvent::MouseButtonRelease, onSnowman);
    EXPECT_EQ(preview()->snowmanPopover(), nullptr);  // not in edit mode

    desktopModel().setMouseInteraction(true);
    mouse(QEvent::MouseButtonPress, {648, 371 + 2});  // below its base
    EXPECT_EQ(preview()->snowmanPopover(), nullptr);
    mouse(QEvent::MouseButtonPress, onSnowman);
    mouse(QEvent::MouseButtonRelease, onSnowman);
    SnowmanPopover* popover = preview()->snowmanPopover();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->content()->snowmanStyle(), before.style);

    // Takes a hat that is not checked, since a click on the current choice would send no change.
    QAbstractButton* other = nullptr;
    for (QAbstractButton* hat : popover->content()->picker()->hatButtons()) {
        if (!hat->isChecked()) other = hat;
    }
    ASSERT_NE(other, nullptr);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_NE(studio.preview().stacks()[0].style.hat, before.style.hat);
    // The new hat stays in the preview: the desktop gains neither a snowman nor a decoration.
    EXPECT_TRUE(desktop.stacks().empty());
    EXPECT_TRUE(desktopModel().items().empty());

    // A decoration in front of the snowman takes the press instead.
    popover->close();
    // Converts the preview point (648, 360) to desktop points, about (1296, 831). It is 11 pt
    // above the snowman's base, so the bells overlap it.
    const Uuid bells = place(DecorationKind::bells, {1440 * 648 / 720.0, 900 * 360 / 390.0});
    const Rect b = box(bells);
    ASSERT_TRUE(previewModel().hitTest({b.midX(), b.midY()}, studio.preview().displays(), {}));
    mouse(QEvent::MouseButtonPress, {b.midX(), b.midY()});
    EXPECT_EQ(desktopModel().selectedID(), bells);
    // Closing only hides the popover. The same object is kept, and the press on the bells must not
    // show it again.
    EXPECT_EQ(preview()->snowmanPopover(), popover);
    EXPECT_FALSE(popover->isVisible());
}

}  // namespace
}  // namespace quill
