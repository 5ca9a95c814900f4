/*
 * Drives a decoration scene against an in-memory store: what it takes from a stored layout, when
 * it writes back, how items are tied to displays, and how selection and observers behave. Tests of
 * loading fill the layout key before they construct the scene, since its items are expected right
 * after construction. Edits such as placing and removing reach the store without a call to save,
 * so the stored text is read directly after them. Window items share the live list with desktop
 * items but stay out of the stored layout. Write counts are compared before and after a call to
 * show that it stored nothing.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DecorationTestSupport.h"

using namespace quill;
using namespace quill::testing;
using Json = nlohmann::json;

namespace {

// The index sets x in steps of 0.01, so the items stay distinguishable and in order, and 40 of
// them reach only 0.39, well inside the valid range. No id is assigned here; the loading tests
// need the ids to differ, because items with equal ids collapse into one.
std::vector<DecorationItem> desktopItems(int n) {
    std::vector<DecorationItem> v;
    for (int i = 0; i < n; ++i) v.push_back(desktopItem(DecorationKind::star, 0.01 * i));
    return v;
}

}  // namespace

// Each case stores a layout and counts what survives loading. Valid desktop items are kept in
// stored order up to 30, while window items, repeated ids and invalid items are skipped one by one
// without rejecting the rest.
TEST(DecorationSceneLoad, FiltersAndCapsTheStoredLayout) {
    struct Case {
        const char* what;
        std::vector<DecorationItem> stored;
        std::size_t loaded;
    };
    std::vector<DecorationItem> withWindows = desktopItems(35);
    // Marks indexes 0, 3, 6 up to 27 as window items, which leaves 35 - 10 = 25. That is under the
    // cap of 30, so this case measures the filter alone.
    for (int i = 0; i < 10; ++i) withWindows[i * 3].windowID = 7;
    std::vector<DecorationItem> twins = desktopItems(3);
    twins[2].id = twins[0].id;
    // A different kind tells the two items with the same id apart, so the check at the end can see
    // which of them was kept.
    twins[2].kind = DecorationKind::gift;
    std::vector<DecorationItem> someInvalid = desktopItems(4);
    // Coordinates are fractions of the display, so 1.2 lies past the end of the range. This item
    // and the next are dropped, which leaves 2 of 4.
    someInvalid[1].x = 1.2;
    someInvalid[2].displayID = "";
    const Case cases[] = {
        {"40 valid", desktopItems(40), 30},
        {"35 with 10 on windows", withWindows, 25},
        {"equal ids", twins, 2},
        {"x 1.2 and an empty displayID", someInvalid, 2},
    };
    for (const auto& c : cases) {
        RecordingDefaults store;
        store.setData(DecorationScene::layoutKey, layoutText(c.stored));
        DecorationScene scene(&store);
        ASSERT_EQ(scene.items().size(), c.loaded) << c.what;
        for (const auto& item : scene.items()) EXPECT_TRUE(item.isValid() && !item.windowID) << c.what;
        if (c.stored.size() > 2) {
            // The first loaded item has to be the first stored one that qualifies. In the case
            // with window items, index 0 is on a window, so index 1 is expected.
            EXPECT_EQ(scene.items()[0], c.stored[c.stored[0].windowID ? 1 : 0]) << c.what;
        }
        EXPECT_EQ(store.layout(), layoutText(c.stored)) << "loading never writes the layout: " << c.what;
    }
    // The first of two equal ids wins.
    RecordingDefaults store;
    store.setData(DecorationScene::layoutKey, layoutText(twins));
    DecorationScene scene(&store);
    EXPECT_EQ(scene.items()[0].kind, DecorationKind::star);
}

// A layout of exactly maxBytes is read and one byte more yields no items, whatever the text holds.
// Text that does not parse, or parses to something other than an array, also yields an empty scene
// and stays in the store as it was.
TEST(DecorationSceneLoad, SizeLimitAndUnreadableDocuments) {
    const std::string one = layoutText({desktopItem()});
    for (std::size_t size : {DecorationLayout::maxBytes, DecorationLayout::maxBytes + 1}) {
        std::string text = one;
        // The spaces go in right after the opening bracket, where JSON ignores whitespace. The
        // text therefore reaches the wanted size and still describes the same single item, so size
        // is the one thing that differs between the two rounds.
        text.insert(1, std::string(size - one.size(), ' '));
        RecordingDefaults store;
        store.setData(DecorationScene::layoutKey, text);
        DecorationScene scene(&store);
        EXPECT_EQ(scene.items().size(), size == DecorationLayout::maxBytes ? 1u : 0u) << size;
    }
    for (const char* text : {"{}", "[", "not json", "[[[[]]]]x"}) {
        RecordingDefaults store;
        store.setData(DecorationScene::layoutKey, text);
        DecorationScene scene(&store);
        EXPECT_TRUE(scene.items().empty()) << text;
        EXPECT_EQ(store.layout(), text);
    }
}

// An element that cannot be read costs only itself: its neighbours load and the scene stays
// usable. Since the next save would lose that element for good, the save first copies the whole
// original text to the backup key.
TEST(DecorationSceneLoad, DroppedElementsSurviveUnderTheBackupKeyAtTheFirstSave) {
    const DecorationItem a = desktopItem(DecorationKind::tree, 0.2);
    const DecorationItem c = desktopItem(DecorationKind::gift, 0.8);
    Json sled = desktopItem().toJson();
    // Overwrites the kind in otherwise valid JSON, so the unknown kind is the sole reason the
    // middle element is dropped.
    sled["kind"] = "sled";
    const std::string original = Json::array({a.toJson(), sled, c.toJson()}).dump();

    RecordingDefaults store;
    store.setData(DecorationScene::layoutKey, original);
    DecorationScene scene(&store);
    EXPECT_EQ(scene.items(), (std::vector<DecorationItem>{a, c}));
    EXPECT_FALSE(store.contains(DecorationScene::unreadableKey)) << "nothing is written before a save";

    scene.save();
    EXPECT_EQ(store.storedItems(), (std::vector<DecorationItem>{a, c}));
    // The backup is the original text byte for byte, including the two elements that did load, and
    // not just the one that was dropped.
    EXPECT_EQ(store.data(DecorationScene::unreadableKey), original);

    // Copied once: later saves leave the backup alone.
    scene.remove(a.id);
    EXPECT_EQ(store.data(DecorationScene::unreadableKey), original);
    // Removing an item saves by itself: the stored layout has already shrunk to one item although
    // save was not called again.
    EXPECT_EQ(store.storedItems(), (std::vector<DecorationItem>{c}));

    // A clean layout takes no backup.
    RecordingDefaults clean;
    clean.setData(DecorationScene::layoutKey, layoutText({a, c}));
    DecorationScene cleanScene(&clean);
    cleanScene.save();
    EXPECT_FALSE(clean.contains(DecorationScene::unreadableKey));
}

// The layout is expected as a string holding JSON. A value of another type, even a well-formed
// array of items, counts as unreadable: the scene starts empty and the value moves to the backup
// key, type intact, when the first edit saves.
TEST(DecorationSceneLoad, ValueThatIsNoLayoutTextIsKeptAsideUnchangedAtTheFirstSave) {
    const DecorationItem tree = desktopItem();
    struct Case {
        const char* what;
        Json stored;
    };
    const Case cases[] = {
        {"number", 42},
        {"the layout array itself", Json::array({Json(tree.toJson())})},
        {"object", Json::object({{"items", Json::array()}})},
        {"true", true},
        {"text that is not JSON", "[{\"kind\": tree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDefaults store;
        store.setValue(DecorationScene::layoutKey, c.stored);
        DecorationScene scene(&store);
        EXPECT_TRUE(scene.items().empty());
        EXPECT_FALSE(store.contains(DecorationScene::unreadableKey)) << "loading writes nothing";

        // Placing an item triggers the first save. The last two arguments stay empty because this
        // item is on the desktop, not on a window, and so belongs in the stored layout.
        const auto placed = scene.place(DecorationKind::star, 0, std::nullopt, oneDisplay, std::nullopt, std::nullopt);
        ASSERT_TRUE(placed);
        // Compares JSON values and not text, so a number has to come back as a number and an array
        // as an array.
        EXPECT_EQ(store.value(DecorationScene::unreadableKey), c.stored);
        ASSERT_EQ(store.storedItems().size(), 1u);
        EXPECT_EQ(store.storedItems()[0].id, *placed);

        // Kept aside once: later saves leave that key to the user.
        store.setString(DecorationScene::unreadableKey, "looked at");
        scene.remove(*placed);
        EXPECT_EQ(store.stringValue(DecorationScene::unreadableKey), "looked at");
        EXPECT_EQ(store.layout(), "[]");
    }
}

// A stored null holds nothing worth keeping, so it is treated like a missing layout. If it were
// set aside like other unreadable values, the first save would replace the copy already under that
// key.
TEST(DecorationSceneLoad, NullLayoutReadsAsNoneAndLeavesAnEarlierCopyAside) {
    RecordingDefaults store;
    store.setValue(DecorationScene::layoutKey, nullptr);
    store.setString(DecorationScene::unreadableKey, "kept from an earlier start");
    DecorationScene scene(&store);
    EXPECT_TRUE(scene.items().empty());
    ASSERT_TRUE(scene.place(DecorationKind::star, 0, std::nullopt, oneDisplay, std::nullopt, std::nullopt));
    EXPECT_EQ(store.stringValue(DecorationScene::unreadableKey), "kept from an earlier start");
    EXPECT_EQ(store.storedItems().size(), 1u);
}

// The front choice is stored as soon as it is set, under its own key and apart from the layout. A
// scene without a store must accept the same calls, saving included, and simply keep its state in
// memory.
TEST(DecorationSceneLoad, FrontChoiceIsWrittenBackAndDemonstrationScenesStoreNothing) {
    RecordingDefaults store;
    {
        DecorationScene scene(&store);
        EXPECT_EQ(store.boolValue(DecorationScene::frontKey), false);
        scene.setInFrontOfApps(true);
        EXPECT_FALSE(store.contains(DecorationScene::layoutKey)) << "the choice does not save the layout";
    }
    // A second scene on the same store, built after the first one is gone, can know the choice
    // only from what was written.
    DecorationScene again(&store);
    EXPECT_TRUE(again.inFrontOfApps());

    DecorationScene demo;
    EXPECT_FALSE(demo.hasStore());
    const auto id = demo.place(DecorationKind::tree, 0, std::nullopt, oneDisplay);
    ASSERT_TRUE(id);
    demo.setInFrontOfApps(true);
    demo.remove(*id);
    demo.save();
}

// Window items are left out of the stored layout, yet the save still happens: the key then holds
// an empty array, which differs from having no layout at all.
TEST(DecorationSceneLoad, SavingOnlyWindowItemsStoresAnEmptyArray) {
    RecordingDefaults store;
    DecorationScene scene(&store);
    ASSERT_TRUE(scene.place(DecorationKind::star, 0, std::nullopt, oneDisplay, 9, Rect(100, 100, 400, 300)));
    EXPECT_EQ(store.layout(), "[]");
}

// A list of identifiers is taken or refused as a whole. Repeated, empty, overlong (129 bytes) and
// ill-formed UTF-8 identifiers are refused, and a refused list changes neither the scene nor the
// store. An accepted list gives desktop items that have just an index the identifier at that
// index.
TEST(DecorationSceneDisplays, ConfigureDisplaysRefusesBadListsAndFillsIdentifiers) {
    const std::vector<std::vector<std::string>> refused = {
        std::vector<std::string>(33, "x"), {"A", "B", "A"},           {"A", ""},
        {std::string(129, 'a')},           {std::string("\xc3\x28")},
    };
    for (const auto& ids : refused) {
        RecordingDefaults store;
        store.setData(DecorationScene::layoutKey, layoutText({desktopItem()}));
        DecorationScene scene(&store);
        // Taken after construction, so writes made while the scene was being set up do not count
        // against configureDisplays.
        const int before = store.writes;
        scene.configureDisplays(ids);
        EXPECT_TRUE(scene.displayIdentifiers().empty());
        EXPECT_FALSE(scene.items()[0].displayID);
        EXPECT_EQ(store.writes, before);
    }

    std::vector<std::string> many;
    for (int i = 0; i < 32; ++i) many.push_back("screen-" + std::to_string(i));
    DecorationScene accepts;
    accepts.configureDisplays(many);
    EXPECT_EQ(accepts.displayIdentifiers(), many);

    DecorationItem second = desktopItem();
    second.displayIndex = 1;
    // Index 3 has no counterpart in the two identifiers configured below, so this item keeps its
    // index and gets no identifier.
    DecorationItem far = desktopItem();
    far.displayIndex = 3;
    RecordingDefaults store;
    store.setData(DecorationScene::layoutKey, layoutText({second, far}));
    DecorationScene scene(&store);
    scene.place(DecorationKind::star, 0, std::nullopt, oneDisplay, 5, Rect(0, 0, 300, 200));
    // Copied before the displays are configured. The window item has index 0, which would map to
    // DP-1, so finding it unchanged afterwards shows that window items are passed over.
    const auto windowItem = scene.items()[2];
    ASSERT_FALSE(windowItem.displayID);

    scene.configureDisplays({"DP-1", "HDMI-1"});
    EXPECT_EQ(scene.items()[0].displayID, "HDMI-1");
    EXPECT_FALSE(scene.items()[1].displayID);
    EXPECT_EQ(scene.items()[2], windowItem);
    EXPECT_EQ(store.storedItems()[0].displayID, "HDMI-1");

    const int before = store.writes;
    scene.configureDisplays({"DP-1", "HDMI-1"});  // nothing left to fill in
    EXPECT_EQ(store.writes, before);
}

// An identifier takes precedence over the stored index. The result is then limited to the displays
// present: HDMI-2 is number 2, but with two displays it becomes 1. With no displays there is no
// index to return.
TEST(DecorationSceneDisplays, DisplayIndexResolution) {
    DecorationScene scene;
    scene.configureDisplays({"DP-1", "HDMI-1", "HDMI-2"});
    DecorationItem item = desktopItem();
    item.displayID = "HDMI-2";
    EXPECT_EQ(scene.displayIndex(item, 3), 2);
    EXPECT_EQ(scene.displayIndex(item, 2), 1);
    item.displayID = "elsewhere";
    // The stored index 2 would be usable with three displays, so the result 0 shows that it is not
    // a fallback for an unknown identifier.
    item.displayIndex = 2;
    EXPECT_EQ(scene.displayIndex(item, 3), 0) << "an unknown identifier resolves to display 0";
    item.displayID.reset();
    item.displayIndex = 5;
    EXPECT_EQ(scene.displayIndex(item, 2), 1);
    EXPECT_EQ(scene.displayIndex(item, 0), std::nullopt);
    EXPECT_EQ(scene.displayIndex(item, -1), std::nullopt);
}

TEST(DecorationSceneState, EditModeOffClearsSelectionAndDragMark) {
    DecorationScene scene;
    const auto id = scene.place(DecorationKind::tree, 0, std::nullopt, oneDisplay);
    scene.setMouseInteraction(true);
    // Nothing here selects the item explicitly; after placing it and turning the mode on, the new
    // item is the selected one.
    EXPECT_EQ(scene.selectedID(), id);
    scene.draggingID = id;
    scene.setMouseInteraction(false);
    EXPECT_FALSE(scene.selectedID());
    EXPECT_FALSE(scene.draggingID);
    scene.setSelectedID(id);
    scene.setMouseInteraction(false);  // already off: still clears
    EXPECT_FALSE(scene.selectedID());
    scene.setSelectedID(Uuid::random());
    EXPECT_FALSE(scene.selected()) << "an id that names no item selects nothing";
}

// The observer edits the scene while being notified, so the calls nest: placing reports 1 item,
// the removal inside that report announces 0, and only then does the outer call finish. The save
// made by the outer call must use the current items, otherwise it would bring the removed item
// back into the store.
TEST(DecorationSceneState, ObserversSeeNewValuesAndMayEditTheScene) {
    RecordingDefaults store;
    DecorationScene scene(&store);
    std::vector<std::size_t> seen;
    // Marks the nested notification, so that the observer does not start another removal while its
    // own is still running.
    bool removing = false;
    auto connection = scene.onItemsChange([&](const std::vector<DecorationItem>& items) {
        seen.push_back(items.size());
        EXPECT_EQ(&items, &scene.items()) << "told after the change";
        // An observer that removes whatever was just placed, from inside the notification.
        if (!removing && !items.empty()) {
            removing = true;
            scene.remove(items.back().id);
            removing = false;
        }
    });
    const auto id = scene.place(DecorationKind::tree, 0, std::nullopt, oneDisplay);
    // The caller still gets the id of the item it placed, although the observer has removed that
    // item by the time the call returns.
    ASSERT_TRUE(id);
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 0}));
    EXPECT_TRUE(scene.items().empty());
    EXPECT_EQ(store.layout(), "[]") << "the last save writes the state after the observer's edit";
}
