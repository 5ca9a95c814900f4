/*
 * Exercises the decoration editor from both sides, alone and inside SnowSettings. Clicks and
 * slider moves go in through the widgets, and their effect is read from the desktop's
 * DecorationScene, from the mirrored scene in the studio preview and from the JSON layout saved in
 * MemoryDefaults. Other tests change the model directly and expect the open widgets to follow.
 * Selection ties the parts together: placing an item selects it, the inspector edits the selected
 * item, and losing the selection removes the panel. Because of that, a test fetches inspector()
 * again after the selection moves to another item.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <nlohmann/json.hpp>

#include "main/TestApplication.h"
#include "platform/core/UserDefaults.h"
#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "settings/StudioSession.h"
#include "settings/ui/DecorationInspector.h"
#include "settings/ui/DecorationPalette.h"
#include "settings/ui/DecorationSettings.h"
#include "settings/ui/DecorationThumbnailView.h"
#include "settings/ui/SnowSettings.h"
#include "settings/ui/StudioPreview.h"
#include "snow/SnowScene.h"
#include "snow/art/DemoSceneArtwork.h"

namespace quill {
namespace {

// Falls back to the accessible name for buttons without text. The first match wins, so a test that
// wants an inspector control passes the inspector as root and keeps the palette and its chips out
// of the search.
QAbstractButton* button(QWidget* root, const QString& text) {
    for (auto* b : root->findChildren<QAbstractButton*>()) {
        if (b->text() == text || (b->text().isEmpty() && b->accessibleName() == text)) return b;
    }
    return nullptr;
}

// A missing or hidden label gives a null QString, which compares equal to "". Tests can therefore
// expect "" for "no message" without caring whether the label is empty or hidden.
QString labelText(QWidget* root, const QString& name) {
    auto* label = root->findChild<QLabel*>(name);
    return label && label->isVisibleTo(root) ? label->text() : QString();
}

std::vector<std::string> cellNames(DecorationPalette* palette) {
    std::vector<std::string> names;
    for (auto* cell : palette->cells()) names.push_back(cell->text().toStdString());
    return names;
}

// The visible part is one interval across the full width, so nothing covers the ledge. A frame at
// x 200 with width 980 gives the interval 200 to 1180.
Ledge windowLedge(LedgeID id, Rect frame) {
    Ledge l;
    l.id = id;
    l.frame = frame;
    l.visible = {ClosedInterval{frame.minX(), frame.maxX()}};
    return l;
}

class DecorationSettingsTest : public ::testing::Test {
protected:
    // The desktop scene saves its layout into the same store that backs the preferences, which
    // lets storedCount() read back what was saved. Christmas is switched on here because editing
    // is disabled without it.
    DecorationSettingsTest() : preferences(defaults), desktop(4, &defaults), studio(desktop, DemoScene::scene(9)) {
        testing::testApplication();
        preferences.update([](SnowOptions& o) { o.christmas = true; });
        desktop.setDisplays({Rect(0, 0, 1440, 900)});
        desktop.setLedges({windowLedge(42, Rect(200, 300, 980, 400))});
    }

    std::unique_ptr<DecorationSettings> make(int width = 444) {
        auto section = std::make_unique<DecorationSettings>(preferences, studio);
        section->resize(width, 1100);
        section->show();
        return section;
    }

    DecorationScene& decorations() { return desktop.decorations(); }
    DecorationScene& previewDecorations() { return studio.preview().decorations(); }

    // Goes straight to the model, as a change made on the desktop would, and leaves the new item
    // selected. The expectation does not stop the test before the dereference, so there must be
    // room for one more item when this is called.
    Uuid placed(DecorationKind kind) {
        const auto id = decorations().place(kind, 0, std::nullopt, desktop.displays());
        EXPECT_TRUE(id);
        return *id;
    }

    // Counts what was saved, not what is live, so it catches an edit that reached the scene but
    // not the store. A layout that was never saved and a saved empty one both count as 0.
    std::size_t storedCount() {
        const auto text = defaults.data(DecorationScene::layoutKey);
        return text ? nlohmann::json::parse(*text).size() : 0;
    }

    // The desktop keeps a pointer to defaults and the studio a reference to desktop. This order
    // builds the users last and destroys them first.
    MemoryDefaults defaults;
    Preferences preferences;
    SnowScene desktop;
    StudioSession studio;
};

TEST_F(DecorationSettingsTest, ChipsFilterThePaletteAndTheChoiceOutlivesTheSection) {
    auto section = make();
    EXPECT_EQ(section->palette()->cells().size(), 17u);
    EXPECT_TRUE(button(section.get(), "All")->isChecked());

    QTest::mouseClick(button(section.get(), "Lights"), Qt::LeftButton);
    // The chosen group lives in the studio session, not in the widget, which is what lets it
    // survive the section being rebuilt below.
    EXPECT_EQ(studio.decorationGroup.get(), "Lights");
    EXPECT_TRUE(button(section.get(), "Lights")->isChecked());
    EXPECT_FALSE(button(section.get(), "All")->isChecked());
    EXPECT_EQ(cellNames(section->palette()),
              (std::vector<std::string>{"Christmas Lights", "Candle", "Bells", "Red Bauble", "Gold Bauble"}));
    const auto cells = section->palette()->cells();
    for (auto* cell : cells) {
        auto* thumbnail = cell->findChild<DecorationThumbnailView*>();
        EXPECT_EQ(thumbnail->width(), cell->kind() == DecorationKind::lights ? 96 : 48);
        // Qt leaves a child hidden when it is added to a parent already on screen, so a grid
        // refilled after a chip click has to show its cells itself.
        EXPECT_TRUE(cell->isVisible());
    }

    QTest::mouseClick(button(section.get(), "Greenery"), Qt::LeftButton);
    // Destroyed before the next one is made. A plain assignment would build the new section while
    // the old one was still alive.
    section.reset();
    section = make();
    EXPECT_EQ(cellNames(section->palette()),
              (std::vector<std::string>{"Christmas Tree", "Wreath", "Holly", "Golden Star"}));

    // A group that no chip stands for falls back to the full palette with All checked, instead of
    // leaving the grid empty.
    studio.decorationGroup = "Something else";
    EXPECT_EQ(section->palette()->cells().size(), 17u);
    EXPECT_TRUE(button(section.get(), "All")->isChecked());
}

TEST_F(DecorationSettingsTest, ThumbnailDrawsInsideItsOwnBoxWhereverItSits) {
    // A thumbnail deep inside its window: its picture lands in its own box, not offset again.
    QWidget window;
    window.resize(240, 240);
    window.setAutoFillBackground(true);
    // With a plain white background, a pixel of another colour must come from the thumbnail's
    // drawing.
    window.setPalette(QPalette(Qt::white));
    auto* thumbnail = new DecorationThumbnailView(DecorationKind::gift, QSize(48, 48), &window);
    // Far enough from the origin to expose an offset applied twice: the picture would then start
    // at 300, 260, beyond the 240 by 240 window, and the inside count would stay at 0.
    thumbnail->move(150, 130);
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int inside = 0, outside = 0;
    // The box is in widget coordinates and is compared with image pixels directly, which holds at
    // a device pixel ratio of 1.
    const QRect box = thumbnail->geometry();
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) == qRgb(255, 255, 255)) continue;
            (box.contains(x, y) ? inside : outside) += 1;
        }
    }
    // The box holds 48 x 48 = 2304 pixels, so this asks for a real picture and not a few stray
    // dots, without fixing its exact shape.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(DecorationSettingsTest, PaletteColumnsFollowTheWidth) {
    DecorationPalette palette;
    palette.showKinds(DecorationSettings::kinds("All"));
    palette.show();
    // The widths go down, up and down again on one palette, so columns have to be dropped as well
    // as added.
    for (auto [width, columns] : std::vector<std::pair<int, int>>{{444, 3}, {300, 2}, {240, 1}, {700, 5}, {430, 3}}) {
        palette.resize(width, 800);
        QCoreApplication::processEvents();
        EXPECT_EQ(palette.columns(), columns) << width;
        // Every cell keeps at least its minimum width, and all fit side by side.
        for (auto* cell : palette.cells()) {
            EXPECT_GE(cell->width(), DecorationPalette::minimumColumnWidth) << width;
            // QRect::right() is left + width - 1, so a cell flush with the palette's edge gives
            // width - 1 and passes.
            EXPECT_LE(cell->geometry().right(), width) << width;
        }
    }
}

TEST_F(DecorationSettingsTest, APaletteCellPlacesOnTheFirstDisplayAndSelectsIt) {
    auto section = make();
    EXPECT_EQ(labelText(section.get(), "decoration-count"), "0 / 30 placed");
    QTest::mouseClick(section->palette()->cells()[0], Qt::LeftButton);

    ASSERT_EQ(decorations().items().size(), 1u);
    const DecorationItem& item = decorations().items()[0];
    EXPECT_EQ(item.kind, DecorationKind::tree);
    EXPECT_EQ(item.displayIndex, 0);
    // Placed from the palette, the item belongs to the display and not to a window.
    EXPECT_FALSE(item.windowID);
    EXPECT_EQ(decorations().selectedID(), item.id);
    EXPECT_EQ(storedCount(), 1u);
    // The preview shows it at once, selected, and the inspector edits it.
    ASSERT_EQ(previewDecorations().items().size(), 1u);
    // The mirrored item keeps the desktop item's id, so a selection means the same item in both
    // scenes.
    EXPECT_EQ(previewDecorations().selectedID(), item.id);
    ASSERT_NE(section->inspector(), nullptr);
    EXPECT_EQ(section->inspector()->itemID(), item.id);
    EXPECT_EQ(labelText(section.get(), "decoration-count"), "1 / 30 placed");
}

TEST_F(DecorationSettingsTest, PlacingAtTheLimitDisablesCellsOrSaysWhy) {
    for (int i = 0; i < 28; ++i) placed(DecorationKind::candle);
    // 28 placed and 2 reserved make 30, the limit. Cells are disabled by the number of placed
    // items, so they stay enabled at 28, yet placing fails because the reserved slots are not
    // free.
    ASSERT_TRUE(decorations().reserve(2));
    auto section = make();
    auto* star = section->palette()->cells()[5];
    ASSERT_EQ(star->kind(), DecorationKind::star);
    // Reserved slots keep the cells enabled, but nothing fits.
    EXPECT_TRUE(star->isEnabled());
    QTest::mouseClick(star, Qt::LeftButton);
    EXPECT_EQ(decorations().items().size(), 28u);
    EXPECT_EQ(labelText(section.get(), "studio-message"), DecorationSettings::fullMessage());

    // Gives back the same number that was reserved, which makes room for the two placements that
    // follow.
    decorations().releaseReservation(2);
    QTest::mouseClick(star, Qt::LeftButton);
    EXPECT_EQ(decorations().items().size(), 29u);
    // A placement that succeeds also takes the earlier message away.
    EXPECT_EQ(labelText(section.get(), "studio-message"), "");
    // Calls the method directly for the thirtieth item. With no slot left, the cells themselves
    // become disabled and the message is no longer needed.
    section->place(DecorationKind::star);
    EXPECT_EQ(labelText(section.get(), "decoration-count"), "30 / 30 placed");
    for (auto* cell : section->palette()->cells()) EXPECT_FALSE(cell->isEnabled());
}

TEST_F(DecorationSettingsTest, InspectorShowsTheControlsOfEachKind) {
    struct Case {
        DecorationKind kind;
        std::vector<QString> present, absent;
    };
    const std::vector<Case> cases{
        {DecorationKind::lights,
         {"Width", "Curve", "Slow twinkle"},
         {"Size", "Lights", "Baubles", "Star", "Shake Snow Globe"}},
        {DecorationKind::tree, {"Size", "Lights", "Baubles", "Star"}, {"Width", "Slow twinkle", "Shake Snow Globe"}},
        {DecorationKind::snowGlobe, {"Size", "Shake Snow Globe"}, {"Width", "Star", "Slow twinkle"}},
        {DecorationKind::candle, {"Size"}, {"Width", "Curve", "Star", "Slow twinkle", "Shake Snow Globe"}},
    };
    // One section serves the four kinds, so the panel has to change with each new selection.
    auto section = make();
    for (const Case& c : cases) {
        placed(c.kind);
        DecorationInspector* inspector = section->inspector();
        ASSERT_NE(inspector, nullptr);
        ASSERT_EQ(inspector->kind(), c.kind);
        // Sliders are known by accessible name and buttons may be known by text, so both are
        // tried. findChildren also returns hidden widgets, so a control counted as absent must not
        // exist in the panel at all, not just be out of sight.
        const auto has = [&](const QString& name) {
            for (auto* w : inspector->findChildren<QWidget*>()) {
                if (w->accessibleName() == name ||
                    (qobject_cast<QAbstractButton*>(w) && static_cast<QAbstractButton*>(w)->text() == name))
                    return true;
            }
            return false;
        };
        for (const QString& name : c.present) EXPECT_TRUE(has(name)) << title(c.kind) << " " << name.toStdString();
        for (const QString& name : c.absent) EXPECT_FALSE(has(name)) << title(c.kind) << " " << name.toStdString();
        EXPECT_TRUE(has("Duplicate"));
        EXPECT_TRUE(has("Remove"));
    }
}

TEST_F(DecorationSettingsTest, InspectorReadsTheLiveSelectionAndWritesThroughTheModel) {
    auto section = make();
    const Uuid lights = placed(DecorationKind::lights);
    DecorationInspector* inspector = section->inspector();
    ASSERT_NE(inspector, nullptr);

    // Width keeps the curve; curve keeps the width.
    decorations().updateSelected([](DecorationItem& i) { i.sag = 40; });
    inspector->widthSlider()->setValue(DecorationInspector::position(600, 60, 1200));
    // Slider positions are whole numbers, so a value read back is rounded. The tolerances are
    // about a thousandth of each range: 1.2 for 60 to 1200, 0.1 for 0 to 100.
    EXPECT_NEAR(decorations().selected()->span, 600, 1.2);
    EXPECT_EQ(decorations().selected()->sag, 40);
    inspector->curveSlider()->setValue(DecorationInspector::position(75, 0, 100));
    EXPECT_NEAR(decorations().selected()->sag, 75, 0.1);
    EXPECT_NEAR(decorations().selected()->span, 600, 1.2);
    // A change made elsewhere shows at once, in the same panel.
    decorations().stretchSelected(300, 10);
    // An edit to the same item must update the panel in place. Rebuilding it would destroy a
    // slider while the user drags it.
    EXPECT_EQ(section->inspector(), inspector);
    EXPECT_EQ(inspector->widthSlider()->value(), DecorationInspector::position(300, 60, 1200));
    // A slider the user holds keeps its place.
    inspector->curveSlider()->setSliderDown(true);
    decorations().stretchSelected(300, 90);
    EXPECT_EQ(inspector->curveSlider()->value(), DecorationInspector::position(10, 0, 100));
    inspector->curveSlider()->setSliderDown(false);
    QTest::mouseClick(button(inspector, "Slow twinkle"), Qt::LeftButton);
    EXPECT_TRUE(decorations().selected()->twinkles);

    // The tree's star changes only that item, saved, and the preview shows the same.
    const Uuid tree = placed(DecorationKind::tree);
    // The selection moved to another item, so the earlier pointer belongs to the panel of the
    // lights and has to be replaced.
    inspector = section->inspector();
    ASSERT_EQ(inspector->itemID(), tree);
    QTest::mouseClick(button(inspector, "Star"), Qt::LeftButton);
    EXPECT_FALSE(decorations().selected()->treeStar);
    EXPECT_TRUE(decorations().selected()->treeLights);
    // Looks for the raw text, so it depends on the layout being written as compact JSON with no
    // space after the colon.
    EXPECT_NE(defaults.data(DecorationScene::layoutKey)->find("\"treeStar\":false"), std::string::npos);
    EXPECT_FALSE(previewDecorations().selected()->treeStar);
    inspector->sizeSlider()->setValue(DecorationInspector::position(2, 0.35, 2.5));
    EXPECT_NEAR(decorations().selected()->scale, 2, 0.003);

    const Uuid globe = placed(DecorationKind::snowGlobe);
    QTest::mouseClick(button(section->inspector(), "Shake Snow Globe"), Qt::LeftButton);
    // No time is stepped between the click and this check, so the globe still has its full shake
    // time. The lights, which are no globe, report 0.
    EXPECT_EQ(decorations().globeTime(globe), DecorationScene::Globes::shake);
    EXPECT_EQ(decorations().globeTime(lights), 0);
}

TEST_F(DecorationSettingsTest, TheWheelScrollsThePageAndLeavesAnUnpickedSliderAlone) {
    auto section = make();
    placed(DecorationKind::lights);
    QSlider* width = section->inspector()->widthSlider();
    const double span = decorations().selected()->span;
    // Sends one notch of the wheel straight to the slider. This goes past the scroll area's own
    // handling, so the slider's decision is what gets tested.
    const auto turn = [&] {
        QWheelEvent wheel(QPointF(20, 5), width->mapToGlobal(QPointF(20, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(width, &wheel);
    };
    turn();
    EXPECT_EQ(decorations().selected()->span, span);
    section->activateWindow();
    // A widget has keyboard focus only inside the active window, so the window must become active
    // before setFocus() can take effect.
    ASSERT_TRUE(QTest::qWaitForWindowActive(section.get()));
    width->setFocus();
    ASSERT_TRUE(width->hasFocus());
    turn();
    EXPECT_NE(decorations().selected()->span, span);
}

TEST_F(DecorationSettingsTest, DuplicateEditsTheCopyAndRemoveTakesThePanelAway) {
    auto section = make();
    const Uuid tree = placed(DecorationKind::tree);
    QTest::mouseClick(button(section->inspector(), "Duplicate"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(decorations().items().size(), 2u);
    // The copy is appended after its source, so index 1 is the new one. It also takes over the
    // selection, and with it the inspector.
    const Uuid copy = decorations().items()[1].id;
    EXPECT_NE(copy, tree);
    ASSERT_NE(section->inspector(), nullptr);
    EXPECT_EQ(section->inspector()->itemID(), copy);

    QTest::mouseClick(button(section->inspector(), "Remove"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(decorations().items().size(), 1u);
    EXPECT_EQ(previewDecorations().items().size(), 1u);
    // Removing the selected item leaves nothing selected, even though the other tree still exists,
    // so there is no panel.
    EXPECT_EQ(section->inspector(), nullptr);
    EXPECT_EQ(storedCount(), 1u);
}

TEST_F(DecorationSettingsTest, ChristmasOffDisablesEditingButNotUndoOrClear) {
    auto section = make();
    placed(DecorationKind::tree);
    // Arranging through the model creates something to undo before Christmas is turned off.
    decorations().arrange(desktop.displays(), {});
    ASSERT_TRUE(decorations().canUndoArrangement());
    auto* christmas = button(section.get(), "Christmas Mode");
    ASSERT_TRUE(christmas && christmas->isChecked());

    // mouseClick aims at the centre of the widget unless given a point. This one lands near the
    // left edge, halfway down.
    QTest::mouseClick(christmas, Qt::LeftButton, {}, QPoint(10, christmas->height() / 2));
    EXPECT_FALSE(preferences.options().christmas);
    EXPECT_FALSE(studio.preview().options().christmas);
    EXPECT_FALSE(button(section.get(), "Edit Decorations")->isEnabled());
    EXPECT_FALSE(button(section.get(), "Show in Front of Apps")->isEnabled());
    EXPECT_FALSE(section->palette()->cells()[0]->isEnabled());
    EXPECT_FALSE(section->inspector()->isEnabled());
    // The selection outlives the switch, so the panel stays in view but takes no input.
    EXPECT_TRUE(section->inspector()->isVisible());
    EXPECT_FALSE(button(section.get(), "Arrange")->isEnabled());
    // Undoing, clearing and filtering stay available, so a layout can still be put back or removed
    // while Christmas is off.
    EXPECT_TRUE(button(section.get(), "Undo Arrange")->isEnabled());
    EXPECT_TRUE(button(section.get(), "Clear All")->isEnabled());
    EXPECT_TRUE(button(section.get(), "Lights")->isEnabled());

    QTest::mouseClick(christmas, Qt::LeftButton, {}, QPoint(10, christmas->height() / 2));
    EXPECT_TRUE(studio.preview().options().christmas);
    EXPECT_TRUE(section->palette()->cells()[0]->isEnabled());
    EXPECT_TRUE(button(section.get(), "Arrange")->isEnabled());
}

TEST_F(DecorationSettingsTest, ArrangeUndoAndClearWithItsConfirmation) {
    auto section = make();
    EXPECT_FALSE(button(section.get(), "Arrange")->isEnabled());
    EXPECT_FALSE(button(section.get(), "Undo Arrange")->isEnabled());
    EXPECT_FALSE(button(section.get(), "Clear All")->isEnabled());
    // Two trees on top of each other: arranging spreads them.
    const Uuid a = *decorations().place(DecorationKind::tree, 0, Point{700, 800}, desktop.displays());
    const Uuid b = *decorations().place(DecorationKind::tree, 0, Point{700, 800}, desktop.displays());
    // A copy of the whole list, so that the undo below is checked to restore the items exactly and
    // not just their number.
    const std::vector<DecorationItem> before = decorations().items();
    QTest::mouseClick(button(section.get(), "Arrange"), Qt::LeftButton);
    EXPECT_NE(decorations().items(), before);
    EXPECT_FALSE(labelText(section.get(), "arrangement-message").isEmpty());
    ASSERT_TRUE(button(section.get(), "Undo Arrange")->isEnabled());
    QTest::mouseClick(button(section.get(), "Undo Arrange"), Qt::LeftButton);
    EXPECT_EQ(decorations().items(), before);
    EXPECT_FALSE(button(section.get(), "Undo Arrange")->isEnabled());

    // Cancel keeps everything; so does closing the box any other way.
    for (int way = 0; way < 2; ++way) {
        QTest::mouseClick(button(section.get(), "Clear All"), Qt::LeftButton);
        ASSERT_TRUE(studio.confirmDecorationClear.get());
        // The click has returned while the box is still open, so the box cannot be running its own
        // blocking loop. The flag in the studio session and the box have to agree at this point.
        QMessageBox* box = section->confirmation();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->text(), "Remove all decorations?");
        EXPECT_EQ(box->informativeText(), "This removes your saved decoration layout.");
        if (way == 0) {
            QTest::mouseClick(button(box, "Cancel"), Qt::LeftButton);
        } else {
            box->reject();
        }
        // The flag must drop on both ways out. If it stayed set, the next press would not change
        // it, and the box might not open again.
        EXPECT_FALSE(studio.confirmDecorationClear.get());
        EXPECT_EQ(decorations().items().size(), 2u);
        EXPECT_EQ(storedCount(), 2u);
    }

    QTest::mouseClick(button(section.get(), "Clear All"), Qt::LeftButton);
    QTest::mouseClick(button(section->confirmation(), "Remove All"), Qt::LeftButton);
    EXPECT_FALSE(studio.confirmDecorationClear.get());
    EXPECT_TRUE(decorations().items().empty());
    EXPECT_TRUE(previewDecorations().items().empty());
    EXPECT_EQ(storedCount(), 0u);
    EXPECT_EQ(labelText(section.get(), "decoration-count"), "0 / 30 placed");
    EXPECT_FALSE(button(section.get(), "Arrange")->isEnabled());
    EXPECT_FALSE(button(section.get(), "Clear All")->isEnabled());
    (void)a;
    (void)b;
}

TEST_F(DecorationSettingsTest, EditModeFollowsTheSwitchInBothWorlds) {
    auto section = make();
    placed(DecorationKind::wreath);
    auto* edit = button(section.get(), "Edit Decorations");
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, edit->height() / 2));
    EXPECT_TRUE(decorations().mouseInteraction());
    EXPECT_TRUE(previewDecorations().mouseInteraction());
    ASSERT_NE(section->inspector(), nullptr);

    // Leaving edit mode also drops the selection, which is why the inspector goes away although
    // the wreath stays.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(10, edit->height() / 2));
    EXPECT_FALSE(decorations().mouseInteraction());
    EXPECT_FALSE(previewDecorations().mouseInteraction());
    EXPECT_FALSE(decorations().selectedID());
    QCoreApplication::processEvents();
    EXPECT_EQ(section->inspector(), nullptr);

    // Changes made on the desktop show in the switch.
    decorations().setMouseInteraction(true);
    EXPECT_TRUE(edit->isChecked());
    decorations().setInFrontOfApps(true);
    EXPECT_TRUE(button(section.get(), "Show in Front of Apps")->isChecked());
}

TEST_F(DecorationSettingsTest, AWindowDecorationShowsOnTheSampleWindow) {
    // Placed before the section exists, so the item has to be mirrored from what the desktop
    // already holds. Window 42 has no counterpart in the preview, so the mirrored star is tied to
    // the sample window's id instead.
    decorations().place(DecorationKind::star, 0, std::nullopt, desktop.displays(), 42u, Rect(200, 300, 980, 400));
    auto section = make();
    ASSERT_EQ(previewDecorations().items().size(), 1u);
    EXPECT_EQ(previewDecorations().items()[0].windowID, DecorationScene::Mirroring::previewWindowID);
}

// The section inside the whole Settings content, as the window shows it.
class DecorateContentTest : public DecorationSettingsTest {
protected:
    // Connects just the callback for picking a window, which records the choice and touches no
    // state. Flags that change after a choice were therefore changed by the content itself.
    std::unique_ptr<SnowSettings> content() {
        SnowSettings::Callbacks callbacks;
        callbacks.christmas.selectVehicleWindow = [this](const VehicleWindow& w) { chosen = w; };
        auto made = std::make_unique<SnowSettings>(
            preferences, state, callbacks, [] { return false; }, nullptr, &studio);
        made->setFixedSize(490, 626);
        made->show();
        return made;
    }

    SettingsState state;
    std::optional<VehicleWindow> chosen;
};

TEST_F(DecorateContentTest, EscapeEndsEditingOnlyOnDecorateWithoutTheConfirmation) {
    struct Case {
        SettingsTab tab;
        bool confirmation, desktopEdit, previewEdit;
        bool consumed;
    };
    // The key is consumed when the Decorate tab is open, no confirmation is pending and at least
    // one of the two scenes is in edit mode. The second and third rows show that either scene
    // alone is enough; the fifth fails on the confirmation, the last two on the tab.
    const std::vector<Case> cases{
        {SettingsTab::decorations, false, true, true, true},  {SettingsTab::decorations, false, true, false, true},
        {SettingsTab::decorations, false, false, true, true}, {SettingsTab::decorations, false, false, false, false},
        {SettingsTab::decorations, true, true, true, false},  {SettingsTab::christmas, false, true, true, false},
        {SettingsTab::snow, false, true, false, false},
    };
    auto made = content();
    for (const Case& c : cases) {
        state.tab = c.tab;
        studio.confirmDecorationClear = c.confirmation;
        decorations().setMouseInteraction(c.desktopEdit);
        // Set after the desktop, whose observer would carry its own value over.
        previewDecorations().setMouseInteraction(c.previewEdit);
        // Gives the scene a selection, so that a consumed key can be seen to clear it.
        placed(DecorationKind::bells);
        const std::string at = "tab " + std::to_string(static_cast<int>(c.tab)) + " confirm " +
                               std::to_string(c.confirmation) + " desktop " + std::to_string(c.desktopEdit) +
                               " preview " + std::to_string(c.previewEdit);
        EXPECT_EQ(made->finishDecorationEditing(), c.consumed) << at;
        // When the key is not consumed, both modes must stay exactly as this row set them.
        EXPECT_EQ(decorations().mouseInteraction(), c.desktopEdit && !c.consumed) << at;
        EXPECT_EQ(previewDecorations().mouseInteraction(), c.previewEdit && !c.consumed) << at;
        if (c.consumed) {
            EXPECT_FALSE(decorations().selectedID()) << at;
        }
        // Cleared after the row so that a pending confirmation does not affect the next one.
        studio.confirmDecorationClear = false;
    }
}

TEST_F(DecorateContentTest, DecorateScrollsInsideTheWindowWithNothingCutOff) {
    state.tab = SettingsTab::decorations;
    placed(DecorationKind::lights);
    auto made = content();
    auto* scroll = qobject_cast<QScrollArea*>(made->section());
    ASSERT_NE(scroll, nullptr);
    auto* section = qobject_cast<DecorationSettings*>(scroll->widget());
    ASSERT_NE(section, nullptr);
    // Lets the layout settle at the fixed window size before positions are measured.
    QCoreApplication::processEvents();
    // The page is as wide as the room beside the scroll bar; every control fits in it.
    EXPECT_LE(section->width(), scroll->viewport()->width());
    for (auto* w : section->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(section) || w->isWindow()) continue;
        // Positions are mapped to the page, as a nested widget's own geometry is relative to its
        // direct parent.
        const QRect r(w->mapTo(section, QPoint(0, 0)), w->size());
        EXPECT_LE(r.right(), section->width()) << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
    EXPECT_EQ(section->preview()->height(), DecorationSettings::previewHeight);
}

TEST_F(DecorateContentTest, WindowChoicesOfferTheLedgesAndCloseOnAChoice) {
    state.tab = SettingsTab::decorations;
    auto made = content();
    // The list is filled before the flag is raised, so the choices are there when the popover
    // opens.
    state.windowChoices = std::vector<VehicleWindow>{{7, "Editor & Notes"}, {9, "Terminal"}};
    state.showWindowChoices = true;
    QFrame* popover = nullptr;
    for (auto* frame : made->findChildren<QFrame*>()) {
        // The popover is a child object of the content but a window of its own, which sets it
        // apart from ordinary frames in the page.
        if (frame->isWindow() && frame->isVisible()) popover = frame;
    }
    ASSERT_NE(popover, nullptr);
    QStringList shown;
    for (auto* label : popover->findChildren<QLabel*>()) shown << label->text();
    for (auto* b : popover->findChildren<QAbstractButton*>()) shown << b->text();
    // Labels are collected before buttons, so the title comes first. The doubled ampersand is how
    // a button shows one literally instead of making a shortcut.
    EXPECT_EQ(shown, (QStringList{"Choose a snowy ledge", "Editor && Notes", "Terminal"}));

    QTest::mouseClick(button(popover, "Terminal"), Qt::LeftButton);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->id, 9u);
    EXPECT_FALSE(state.showWindowChoices.get());
    EXPECT_FALSE(popover->isVisible());

    // Closed any other way, the request is over as well.
    state.windowChoices = std::vector<VehicleWindow>{};
    state.showWindowChoices = true;
    EXPECT_TRUE(popover->isVisible());
    // The same popover is used again with an empty list, so the buttons of the earlier choices
    // must be gone.
    EXPECT_EQ(popover->findChildren<QAbstractButton*>().size(), 0);
    // Hiding the popover directly, as a click elsewhere would, has to lower the flag too.
    // Otherwise raising it again would be no change and the popover would not come back.
    popover->hide();
    EXPECT_FALSE(state.showWindowChoices.get());
}

TEST_F(DecorateContentTest, LeavingTheSectionWithTheConfirmationUpLetsEscapeWorkAgain) {
    state.tab = SettingsTab::decorations;
    placed(DecorationKind::gift);
    auto made = content();
    studio.confirmDecorationClear = true;
    state.tab = SettingsTab::snow;
    // A flag left set would keep finishDecorationEditing() from consuming the key once the user
    // returns to Decorate.
    EXPECT_FALSE(studio.confirmDecorationClear.get());
    // Leaving counts as a cancel: the question goes away and the gift stays.
    EXPECT_EQ(decorations().items().size(), 1u);
}

}  // namespace
}  // namespace quill
