/*
 * Runs a table of scene operations, each on a newly built scene, and checks whether the store was
 * written and what it then holds. A row pairs an operation with the expected answer; the loop
 * builds the scene, counts writes, runs the row and compares. Items on a window stay out of the
 * stored layout, so the expected text is built from the desktop items alone. A separate test
 * covers undo, which needs an arrangement first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "DecorationTestSupport.h"

using namespace quill;
using namespace quill::testing;

// Which operations write the layout, each from the same starting scene: a tree and a snow globe
// on the desktop, a star on window 9, the tree selected.
TEST(DecorationSceneSaves, WhichOperationsSave) {
    const Rect window(100, 100, 500, 300);
    const WindowFrames windows{{9, window}};
    struct Row {
        const char* operation;
        // The ids come in the order tree, globe, star, so ids[0] is the selected tree and ids[1]
        // the globe.
        std::function<void(DecorationScene&, const std::vector<Uuid>&)> run;
        bool saves;
    };
    // Rows that capture by reference use window and windows above and run while both still exist.
    // The auto parameters let a lambda fit the std::function without spelling out its types.
    const Row rows[] = {
        {"place", [](auto& s, auto&) { s.place(DecorationKind::gift, 0, std::nullopt, twoDisplays); }, true},
        {"place refused", [](auto& s, auto&) { s.place(DecorationKind::gift, 0, std::nullopt, {}); }, false},
        {"duplicate", [](auto& s, auto& ids) { s.duplicate(ids[0]); }, true},
        {"duplicate unknown", [](auto& s, auto&) { s.duplicate(Uuid::random()); }, false},
        {"update", [](auto& s, auto& ids) { s.update(ids[0], [](auto& i) { i.twinkles = true; }); }, true},
        {"update reverted", [](auto& s, auto& ids) { s.update(ids[0], [](auto& i) { i.scale = 9; }); }, true},
        {"update unknown", [](auto& s, auto&) { s.update(Uuid::random(), [](auto& i) { i.x = 0; }); }, false},
        {"updateSelected", [](auto& s, auto&) { s.updateSelected([](auto& i) { i.treeStar = false; }); }, true},
        {"moveSelected",
         [](auto& s, auto&) {
             // (20, 20) lies on the first display; the next row's x of -20 lies on none, so
             // nothing changes and nothing is saved.
             s.moveSelected({20, 20}, twoDisplays);
         },
         true},
        {"moveSelected off every display",
         [](auto& s, auto&) {
             s.moveSelected({-20, 20}, twoDisplays);
         },
         false},
        {"detachSelected",
         [](auto& s, auto&) {
             s.detachSelected({20, 20}, twoDisplays);
         },
         true},
        {"attachSelected",
         [&](auto& s, auto&) {
             // Attaching takes the tree off the desktop, so the save has to drop it from the
             // layout and leave the globe.
             s.attachSelected(9, window, {300, 100});
         },
         true},
        {"attachSelected too narrow", [](auto& s, auto&) { s.attachSelected(9, Rect(0, 0, 50, 9), {}); }, false},
        {"resizeSelected", [](auto& s, auto&) { s.resizeSelected(2); }, true},
        {"stretchSelected", [](auto& s, auto&) { s.stretchSelected(300, 40); }, true},
        {"remove", [](auto& s, auto& ids) { s.remove(ids[1]); }, true},
        {"remove unknown", [](auto& s, auto&) { s.remove(Uuid::random()); }, true},
        {"removeSelected", [](auto& s, auto&) { s.removeSelected(); }, true},
        {"removeSelected without selection",
         [](auto& s, auto&) {
             s.setSelectedID(std::nullopt);
             s.removeSelected();
         },
         false},
        {"clear", [](auto& s, auto&) { s.clear(); }, true},
        {"arrange", [&](auto& s, auto&) { s.arrange(twoDisplays, windows); }, true},
        {"arrange without displays", [&](auto& s, auto&) { s.arrange({}, windows); }, false},
        {"undoArrangement with nothing to undo", [](auto& s, auto&) { s.undoArrangement(); }, false},
        {"configureDisplays",
         [](auto& s, auto&) {
             s.configureDisplays({"DP-1", "HDMI-1"});
         },
         true},
        {"configureDisplays refused",
         [](auto& s, auto&) {
             // An identifier given twice makes the scene refuse the whole list.
             s.configureDisplays({"DP-1", "DP-1"});
         },
         false},
        {"forgetWindows", [](auto& s, auto&) { s.forgetWindows({}); }, false},
        {"reserve", [](auto& s, auto&) { s.reserve(2); }, false},
        {"releaseReservation", [](auto& s, auto&) { s.releaseReservation(2); }, false},
        {"activateGlobe", [](auto& s, auto& ids) { s.activateGlobe(ids[1]); }, false},
        {"advance", [](auto& s, auto&) { s.advance(0.5); }, false},
        {"updateStage", [](auto& s, auto&) { s.updateStage({Rect(0, 25, 1440, 875)}, {}); }, false},
        {"mirrorForPreview", [&](auto& s, auto&) { s.mirrorForPreview({}, std::nullopt, window, {}, twoDisplays); },
         false},
        {"selection and edit mode",
         [](auto& s, auto& ids) {
             s.setSelectedID(ids[1]);
             s.setMouseInteraction(true);
             s.setMouseInteraction(false);
         },
         false},
    };
    for (const auto& row : rows) {
        // A new store and scene for each row keep one operation from affecting the next.
        RecordingDefaults store;
        DecorationScene scene(&store);
        const Uuid tree = *scene.place(DecorationKind::tree, 0, std::nullopt, twoDisplays);
        const Uuid globe = *scene.place(DecorationKind::snowGlobe, 1, std::nullopt, twoDisplays);
        const Uuid star = *scene.place(DecorationKind::star, 0, std::nullopt, twoDisplays, 9, window);
        scene.setSelectedID(tree);
        // Taken after the setup, whose own places have already written.
        const std::string before = store.layout();
        const int writes = store.writes;
        row.run(scene, {tree, globe, star});
        // Asks for more writes, not exactly one, so an operation may save several times.
        EXPECT_EQ(store.writes > writes, row.saves) << row.operation;
        // What was written is exactly the desktop items.
        std::vector<DecorationItem> desktop;
        for (const auto& item : scene.items()) {
            if (!item.windowID) desktop.push_back(item);
        }
        // A save made before the change would pass the count but fail here, as the text would
        // still describe the old items. Where nothing is saved, the old text must remain.
        EXPECT_EQ(store.layout(), row.saves ? layoutText(desktop) : before) << row.operation;
    }
}

TEST(DecorationSceneSaves, UndoSavesWhenItRestores) {
    RecordingDefaults store;
    DecorationScene scene(&store);
    scene.place(DecorationKind::tree, 0, Point{700, 300}, oneDisplay);
    scene.arrange(oneDisplay, {});
    // Counted after arrange, which saves by itself; otherwise that write would satisfy the check
    // below.
    const int writes = store.writes;
    scene.undoArrangement();
    EXPECT_GT(store.writes, writes);
}
