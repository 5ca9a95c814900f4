/*
 * Puts a ChristmasSection on screen, presses its buttons with QTest and checks where each press
 * ends up. Callbacks built by the fixture stand for the desktop: they record what they are asked
 * and answer from plain fields that a test can change at any moment. Three places then hold the
 * outcome: the recorded calls, the shared SettingsState, and the preview scene inside
 * StudioSession. Changing an answer field sends no signal, so a test has to wait for the next
 * poll, call refresh() or show the section again before the widgets can follow. The last test
 * places the section inside SnowSettings to cover leaving it and syncing options.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "main/TestApplication.h"
#include "platform/core/UserDefaults.h"
#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "settings/StudioSession.h"
#include "settings/ui/ChristmasSection.h"
#include "settings/ui/PreviewSurface.h"
#include "settings/ui/SegmentedPicker.h"
#include "settings/ui/SnowSettings.h"
#include "snow/art/DemoSceneArtwork.h"

namespace quill {
namespace {

// The match is on exact text, as stored in the button, so a literal ampersand has to be searched
// for as "&&". No match gives null, and callers that dereference the result at once depend on the
// label being there.
QAbstractButton* button(QWidget* root, const QString& text) {
    for (auto* b : root->findChildren<QAbstractButton*>()) {
        if (b->text() == text) return b;
    }
    return nullptr;
}

// isVisibleTo(root) asks whether the label would show if root did, so a label inside a hidden row
// does not count even though findChildren still returns it.
bool showsLabel(QWidget* root, const QString& text) {
    for (auto* l : root->findChildren<QLabel*>()) {
        if (l->text() == text && l->isVisibleTo(root)) return true;
    }
    return false;
}

class ChristmasSectionTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so defaults exists before preferences and
    // desktopScene before studio, which both take a reference. The application object has to exist
    // before make() creates the first widget.
    ChristmasSectionTest() : preferences(defaults), desktopScene(3), studio(desktopScene, DemoScene::scene(9)) {
        testing::testApplication();
        desktopScene.setDisplays({Rect(0, 0, 1440, 900)});
        // Copies desktopAnswer into the message as it stands at the moment of the press. An empty
        // answer therefore also wipes the message left by an earlier press.
        callbacks.performChristmas = [this](const ChristmasAction& a) {
            performed.push_back(a);
            state.christmasMessage = desktopAnswer;
        };
        callbacks.desktopDeliveryStatus = [this] { return delivery; };
        callbacks.desktopVehicleStatus = [this] { return vehicle; };
        callbacks.vehicleWindows = [this] { return windows; };
        callbacks.selectedVehicleWindow = [this] { return chosen; };
        callbacks.selectVehicleWindow = [this](const VehicleWindow& w) {
            chosen = w;
            state.christmasMessage = std::nullopt;
        };
        callbacks.requestDockDetection = [this] { ++dockRequests; };
        // Visits are recorded by scene address and area without starting anything, so a test can
        // tell the preview's scene from the desktop's and check the order of the calls.
        visitors.startYeti = [this](SnowScene& s, const Rect& r) { visits.push_back({&s, r}); };
        visitors.dismiss = [this](SnowScene& s) { dismissed.push_back(&s); };
    }

    // The section works on fixture members, so the returned pointer must die before the fixture
    // does; a local in the test body does that. Showing it here matters because the status
    // callbacks are polled while the section is visible.
    std::unique_ptr<ChristmasSection> make() {
        auto section = std::make_unique<ChristmasSection>(preferences, state, studio, callbacks, visitors,
                                                          [this] { return reduceMotion; });
        section->resize(444, 700);
        section->show();
        return section;
    }

    void setOptions(bool christmas, bool accumulation, bool dockSnow) {
        preferences.update([&](SnowOptions& o) {
            o.christmas = christmas;
            o.accumulation = accumulation;
            o.dockSnow = dockSnow;
        });
    }

    MemoryDefaults defaults;
    Preferences preferences;
    SettingsState state;
    SnowScene desktopScene;
    StudioSession studio;
    ChristmasCallbacks callbacks;
    VisitorControls visitors;
    bool reduceMotion = false;
    std::vector<ChristmasAction> performed;
    std::optional<std::string> desktopAnswer;
    DeliveryStatus delivery;
    VehicleStatus vehicle;
    std::vector<VehicleWindow> windows;
    std::optional<VehicleWindow> chosen;
    int dockRequests = 0;
    std::vector<std::pair<SnowScene*, Rect>> visits;
    std::vector<SnowScene*> dismissed;
};

// The rows follow simple rules. Santa and Yeti need Christmas on and Reduce Motion off; the plow
// and the Dock toggle need Christmas and accumulation; the screen bottom needs accumulation alone.
// The Dock hint shows when accumulation and dockSnow are on and the Dock is not visible. In the
// last row, for example, dockVisible is true, so the hint goes away while the rest stays as in the
// first row.
TEST_F(ChristmasSectionTest, EnableAndShowRulesFollowTheOptionsAndReduceMotion) {
    struct Case {
        bool christmas, accumulation, reduceMotion, dockSnow, dockVisible;
        bool santa, plow, dockToggle, hint, bottom, yeti, motionCaption;
    };
    const std::vector<Case> cases{
        {true, true, false, true, false, true, true, true, true, true, true, false},
        // Christmas off: the block is disabled as a whole, the hint shows greyed.
        {false, true, false, true, false, false, false, false, true, true, false, false},
        {true, false, false, true, false, true, false, false, false, false, true, false},
        {true, true, true, false, false, false, true, true, false, true, false, true},
        {true, true, false, true, true, true, true, true, false, true, true, false},
    };
    for (const Case& c : cases) {
        reduceMotion = c.reduceMotion;
        setOptions(c.christmas, c.accumulation, c.dockSnow);
        state.dockVisible = c.dockVisible;
        // A new section for each row means the rules are checked as they apply at construction,
        // with no state carried over from the row before.
        auto section = make();
        const std::string at = "case christmas=" + std::to_string(c.christmas) +
                               " acc=" + std::to_string(c.accumulation) + " rm=" + std::to_string(c.reduceMotion);
        EXPECT_EQ(button(section.get(), "Fly Santa Now")->isEnabled(), c.santa) << at;
        EXPECT_EQ(button(section.get(), "Occasional flybys")->isEnabled(), c.santa) << at;
        EXPECT_EQ(button(section.get(), "Santa’s Christmas Delivery")->isEnabled(), c.christmas) << at;
        EXPECT_EQ(button(section.get(), "Auto Plow")->isEnabled(), c.plow) << at;
        EXPECT_EQ(button(section.get(), "Pick Window")->isEnabled(), c.plow) << at;
        EXPECT_EQ(button(section.get(), "Snow on the Dock")->isEnabled(), c.dockToggle) << at;
        EXPECT_EQ(button(section.get(), "Enable Dock Detection")->isVisibleTo(section.get()), c.hint) << at;
        // Enabled state is checked even in rows where the hint is hidden, as the two follow
        // different rules.
        EXPECT_EQ(button(section.get(), "Enable Dock Detection")->isEnabled(), c.christmas) << at;
        EXPECT_EQ(button(section.get(), "Snow along the screen bottom")->isEnabled(), c.bottom) << at;
        EXPECT_EQ(button(section.get(), "Visit with Yeti")->isEnabled(), c.yeti) << at;
        EXPECT_EQ(showsLabel(section.get(), "Character walks are paused with Reduce Motion."), c.motionCaption) << at;
    }
}

TEST_F(ChristmasSectionTest, EveryPressIsANewCommandForThePreviewWhateverTheDesktopSays) {
    setOptions(true, true, false);
    auto section = make();
    desktopAnswer = "Resume snow to use Christmas effects on the desktop.";
    QAbstractButton* deliver = button(section.get(), "Santa’s Christmas Delivery");
    QTest::mouseClick(deliver, Qt::LeftButton);
    // Held as a copy, so the second press can be compared with the command that was current before
    // it.
    const std::optional<ChristmasCommand> first = state.christmasCommand.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(section->preview()->christmasCommand(), first);
    QTest::mouseClick(deliver, Qt::LeftButton);
    ASSERT_TRUE(state.christmasCommand.get());
    // Both presses ask for the same delivery, yet the commands must differ. If they compared
    // equal, the preview could not tell a repeated press from one it has already handled.
    EXPECT_NE(state.christmasCommand.get(), first);
    EXPECT_EQ(section->preview()->christmasCommand(), state.christmasCommand.get());
    EXPECT_EQ(performed, (std::vector{ChristmasAction::delivery(), ChristmasAction::delivery()}));
    // The preview's own world took the first delivery.
    EXPECT_FALSE(studio.preview().christmas().deliveries().empty());
    EXPECT_TRUE(showsLabel(section.get(), "Resume snow to use Christmas effects on the desktop."));

    // With no answer, the next press sets the message to nullopt and the section falls back to its
    // default text.
    desktopAnswer.reset();
    QTest::mouseClick(button(section.get(), "Fly Santa Now"), Qt::LeftButton);
    EXPECT_TRUE(showsLabel(section.get(), ChristmasSection::defaultMessage()));
    EXPECT_EQ(performed.back(), ChristmasAction::santa());
}

TEST_F(ChristmasSectionTest, StatusRowsFollowTheDesktopWhileShown) {
    setOptions(true, true, false);
    auto section = make();
    QWidget* s = section.get();
    EXPECT_FALSE(button(s, "Open Present")->isVisibleTo(s));
    EXPECT_FALSE(button(s, "Saved Rewards")->isVisibleTo(s));
    EXPECT_FALSE(button(s, "Stop Vehicle")->isEnabled());
    EXPECT_FALSE(button(s, "Reset Vehicle")->isVisibleTo(s));
    EXPECT_TRUE(showsLabel(s, "Choose a window"));

    // These writes reach the section through its polling alone. The three fields feed separate
    // rows, which is why the wait below tests one sign from each.
    delivery.canOpen = true;
    vehicle = {"Plowing", true, true};
    chosen = VehicleWindow{4, "Editor · notes.txt"};
    // The section asks the desktop again every statusPollMs, each row on a timer of its own;
    // waited for with a deadline, as a loaded machine may run them late and apart.
    QTest::qWaitFor(
        [&] {
            return button(s, "Open Present")->isVisibleTo(s) && button(s, "Stop Vehicle")->isEnabled() &&
                   showsLabel(s, "Editor · notes.txt");
        },
        5000);
    EXPECT_TRUE(button(s, "Open Present")->isVisibleTo(s));
    EXPECT_TRUE(button(s, "Stop Vehicle")->isEnabled());
    EXPECT_TRUE(button(s, "Reset Vehicle")->isVisibleTo(s));
    EXPECT_TRUE(showsLabel(s, "Plowing"));
    EXPECT_TRUE(showsLabel(s, "Editor · notes.txt"));

    // canOpen is still true here, so the Open Present button has to give way to the reward itself
    // and not to a cleared flag.
    delivery.reward = ChristmasReward::goldenStar;
    delivery.unlocked = {ChristmasReward::snowmanKit, ChristmasReward::goldenStar};
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button(s, "Open Present")->isVisibleTo(s); }, 5000));
    EXPECT_TRUE(showsLabel(s, "Golden Star"));
    EXPECT_TRUE(button(s, "Place")->isVisibleTo(s));
    EXPECT_TRUE(button(s, "Save for Later")->isVisibleTo(s));
    auto* saved = qobject_cast<QToolButton*>(button(s, "Saved Rewards"));
    ASSERT_TRUE(saved && saved->isVisibleTo(s));
    const auto items = saved->menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), "Snowman Kit");
    // Triggering the action runs the same path as picking the menu entry, without opening a popup
    // that would need its own event handling.
    items[1]->trigger();
    EXPECT_EQ(performed.back(), ChristmasAction::useReward(ChristmasReward::goldenStar));
}

// The desktop is asked only while the section shows, and again at once when it comes back.
TEST_F(ChristmasSectionTest, TheDesktopIsReadOnlyWhileTheSectionShows) {
    setOptions(true, true, false);
    int reads = 0;
    // Replaced before make(), so the section is built with the counting version.
    callbacks.desktopDeliveryStatus = [&] {
        ++reads;
        return delivery;
    };
    auto section = make();
    // One poll period plus some slack, enough for a timed read on top of the one made when the
    // section appears.
    QTest::qWait(ChristmasSection::statusPollMs + 60);
    EXPECT_GT(reads, 1);
    section->hide();
    const int hiddenAt = reads;
    delivery.canOpen = true;
    // Two full periods pass while hidden, so a timer left running would have raised the count.
    QTest::qWait(2 * ChristmasSection::statusPollMs + 60);
    EXPECT_EQ(reads, hiddenAt);
    section->show();
    // No events are processed between show() and this check, so the read must happen while the
    // section is being shown and cannot wait for the next tick.
    EXPECT_GT(reads, hiddenAt);
    EXPECT_TRUE(button(section.get(), "Open Present")->isVisibleTo(section.get()));
}

TEST_F(ChristmasSectionTest, WindowPickerListsChoicesAndChoosingClearsTheMessage) {
    setOptions(true, true, false);
    auto section = make();
    QTest::mouseClick(button(section.get(), "Pick Window"), Qt::LeftButton);
    QWidget* popup = section->windowChoices();
    EXPECT_TRUE(state.showWindowChoices.get());
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(showsLabel(popup, "No exposed window ledges found."));
    // The state flag drives the popup, so clearing it from outside has to close the popup without
    // a click.
    state.showWindowChoices = false;
    EXPECT_FALSE(popup->isVisible());

    const std::string longName = "Browser · " + std::string(300, 'w');
    windows = {{7, "Shop & Save · cart"}, {8, longName}};
    // Set beforehand so that the choice below has a message to clear; the fixture's
    // selectVehicleWindow callback does the clearing.
    state.christmasMessage = "Open Christmas Settings from the tray menu with a snowy window in front.";
    QTest::mouseClick(button(section.get(), "Pick Window"), Qt::LeftButton);
    EXPECT_FALSE(showsLabel(popup, "No exposed window ledges found."));
    QAbstractButton* shop = button(popup, "Shop && Save · cart");  // the ampersand shows as itself
    ASSERT_NE(shop, nullptr);
    QTest::mouseClick(shop, Qt::LeftButton);
    EXPECT_EQ(chosen, windows[0]);
    EXPECT_FALSE(state.showWindowChoices.get());
    EXPECT_TRUE(showsLabel(section.get(), ChristmasSection::defaultMessage()));

    // A long name is shortened to one line.
    chosen = windows[1];
    // Pulls the new choice in at once instead of waiting for a poll.
    section->refresh();
    bool elided = false;
    for (auto* l : section->findChildren<QLabel*>()) {
        if (l->text().startsWith("Browser · ") && l->text().endsWith(QChar(0x2026))) {
            // The name has 310 characters but 311 bytes in UTF-8, as the dot takes two. A label
            // with the whole name and an ellipsis added would have 311 characters and fail, so
            // text must really have been cut.
            elided = l->text().size() < static_cast<int>(longName.size()) && !l->wordWrap();
        }
    }
    EXPECT_TRUE(elided);
}

TEST_F(ChristmasSectionTest, VisitorsStartInThePreviewAndOnTheDesktopWhenItHasDisplays) {
    setOptions(true, true, false);
    auto section = make();
    QTest::mouseClick(button(section.get(), "Visit with Yeti"), Qt::LeftButton);
    // The preview comes first, over the demo scene's frame, then the desktop over its display's
    // rectangle.
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].first, &studio.preview());
    EXPECT_EQ(visits[0].second, DemoScene::frame);
    EXPECT_EQ(visits[1].first, &desktopScene);
    EXPECT_EQ(visits[1].second, Rect(0, 0, 1440, 900));

    // Without displays there is no area to visit, so the desktop start is skipped. Dismissing
    // below still reaches both scenes, as a visitor may have started before the displays went
    // away.
    desktopScene.setDisplays({});
    visits.clear();
    QTest::mouseClick(button(section.get(), "Visit with Yeti"), Qt::LeftButton);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_EQ(visits[0].first, &studio.preview());

    QTest::mouseClick(button(section.get(), "Dismiss Visitors"), Qt::LeftButton);
    EXPECT_EQ(dismissed, (std::vector<SnowScene*>{&studio.preview(), &desktopScene}));
    QTest::mouseClick(button(section.get(), "Enable Dock Detection"), Qt::LeftButton);
}

// In the Settings content: leaving the section clears the command, and the studio scene runs on
// the user's options.
TEST_F(ChristmasSectionTest, SettingsContentShowsTheSectionClearsTheCommandAndSyncsTheStudio) {
    SnowSettings::Callbacks all;
    all.christmas = callbacks;
    // Chosen before the content is built, so it opens on the Christmas section.
    state.tab = SettingsTab::christmas;
    SnowSettings content(
        preferences, state, all, [] { return false; }, nullptr, &studio);
    content.setFixedSize(490, 626);
    content.show();
    EXPECT_EQ(studio.preview().options(), preferences.options());
    EXPECT_FALSE(studio.preview().options().christmas);
    preferences.update([](SnowOptions& o) {
        o.christmas = true;
        o.intensity = 0.9;
    });
    // The options must match as soon as update() returns, since no events run in between.
    // Comparing the complete options covers intensity as well as the Christmas switch.
    EXPECT_EQ(studio.preview().options(), preferences.options());

    auto* section = content.section()->findChild<ChristmasSection*>();
    ASSERT_NE(section, nullptr);
    QTest::mouseClick(button(section, "Fly Santa Now"), Qt::LeftButton);
    EXPECT_TRUE(state.christmasCommand.get());
    // Switching to the first segment leaves the section. A command kept after that could be played
    // again by the next preview that reads it.
    QTest::mouseClick(content.picker()->segment(0), Qt::LeftButton);
    EXPECT_FALSE(state.christmasCommand.get());
}

}  // namespace
}  // namespace quill
