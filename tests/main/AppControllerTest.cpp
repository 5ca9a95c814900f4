/*
 * Drives a real AppController against a fake desktop and an in-memory settings store, and checks
 * that the tray menu, the Settings window and the overlay stay in step. Options go into the store
 * or through preferences().setOptions(), the controller derives from them and from the pause flag
 * what may run, and the tests read the result back from menu items, switches and the overlay's
 * scene. Events are sent straight to their target with sendEvent(), so effects are visible as soon
 * as the call returns. The first fixture launches a controller for the test; the second leaves
 * that to the test, so the store can be filled beforehand.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include "desktop/FakeOverlayPlatform.h"
#include "main/AppController.h"
#include "main/SnowSettingsWindow.h"
#include "main/TestApplication.h"
#include "platform/desktop/TrayIcon.h"
#include "settings/ui/SwitchToggle.h"

namespace quill {
namespace {

using testing::FakeDesktop;
using testing::FakeOverlayPlatform;

// Starts from a preset so that the fields not named here hold valid values, then overrides the
// three switches.
SnowOptions withSwitches(bool accumulation, bool fallingSnow, bool christmas) {
    SnowOptions o = SnowOptions::presets[1];
    o.accumulation = accumulation;
    o.fallingSnow = fallingSnow;
    o.christmas = christmas;
    return o;
}

// A controller already launched with accumulation and falling snow on and Christmas off, on one
// 1280 by 800 screen. Tests therefore begin unpaused, with Snow Play available but off.
class AppControllerTest : public ::testing::Test {
protected:
    AppControllerTest() : desktop(std::make_shared<FakeDesktop>()) {
        // Qt needs its application object before a widget or menu is created, so this comes ahead
        // of the controller.
        testing::testApplication();
        desktop->layout = FakeDesktop::screens({Rect(0, 0, 1280, 800)});
        // Stored before the controller is built, so that it launches with these switches and not
        // with what an empty store would give.
        defaults.setData(Preferences::kOptionsKey, withSwitches(true, true, false).encoded());
        controller = std::make_unique<AppController>(defaults, std::make_unique<FakeOverlayPlatform>(desktop));
        controller->applicationDidFinishLaunching();
    }

    // Title and shortcut as one comparable value. Tests compare whole vectors of these, so a
    // missing, extra or reordered item fails as well as a wrong one.
    struct MenuEntry {
        QString title;
        QKeySequence shortcut;
        bool operator==(const MenuEntry&) const = default;
    };
    // Separators become "-" with no shortcut, which keeps their position in the menu part of the
    // comparison.
    static std::vector<MenuEntry> entries(const QMenu* menu) {
        std::vector<MenuEntry> out;
        for (const QAction* a : menu->actions()) {
            out.push_back(a->isSeparator() ? MenuEntry{"-", {}} : MenuEntry{a->text(), a->shortcut()});
        }
        return out;
    }

    // Declared before the controller so that it is destroyed after it: the controller goes on
    // using this store, as the storage notice test shows by changing it after launch.
    MemoryDefaults defaults;
    std::shared_ptr<FakeDesktop> desktop;
    std::unique_ptr<AppController> controller;
};

TEST_F(AppControllerTest, StatusMenuHasItsTitlesInOrder) {
    const QKeySequence none;
    // The empty sequence is checked too, so an item that gains a shortcut fails here.
    EXPECT_EQ(entries(controller->statusMenu()),
              (std::vector<MenuEntry>{{"Pause Snow", none},
                                      {"Snow Play", none},
                                      {"-", none},
                                      {"Snow Settings…", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
                                      {"Christmas Settings…", none},
                                      {"Decorations…", none},
                                      {"Check for Updates…", none},
                                      {"Automatically Check for Updates", none},
                                      {"-", none},
                                      {"Quit Quillmere", QKeySequence(Qt::CTRL | Qt::Key_Q)}}));
    EXPECT_EQ(controller->statusItem()->toolTip(), "Quillmere");
}

// The run state by effects, pause and accumulation.
TEST_F(AppControllerTest, ApplyDerivesTheRunStateAndMenuItems) {
    // The options and the paused flag are the inputs; the other fields after the name are what the
    // controller should derive from them.
    struct Case {
        const char* name;
        SnowOptions options;
        bool paused;
        bool desktopRunning, canPlay, playEnabled;
        const char* pauseTitle;
        bool pauseEnabled;
    };
    // The rows run in order on one controller, so the pause state carries over. It is toggled on
    // at the second row, stays on for the third and is toggled off at the fourth. Running needs an
    // effect and no pause; playing needs accumulation on top of that, so "christmas only" runs but
    // cannot play.
    const Case cases[] = {
        {"no effects", withSwitches(false, false, false), false, false, false, false, "Pause Snow", false},
        {"no effects, paused", withSwitches(false, false, false), true, false, false, false, "Resume Snow", false},
        {"paused", withSwitches(true, true, false), true, false, false, false, "Resume Snow", true},
        {"no accumulation", withSwitches(false, true, false), false, true, false, false, "Pause Snow", true},
        {"christmas only", withSwitches(false, false, true), false, true, false, false, "Pause Snow", true},
        {"accumulation", withSwitches(true, false, false), false, true, true, true, "Pause Snow", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pause can only be flipped here, not set, so it is flipped just when the row differs from
        // the current state.
        if (controller->isPaused() != c.paused) controller->togglePause();
        controller->preferences().setOptions(c.options);
        EXPECT_EQ(controller->desktopRunning(), c.desktopRunning);
        EXPECT_EQ(controller->canPlay(), c.canPlay);
        // Being able to play does not start play: even the "accumulation" row, where the item is
        // enabled, leaves it off.
        EXPECT_FALSE(controller->snowPlay());
        EXPECT_EQ(controller->playItem()->isEnabled(), c.playEnabled);
        EXPECT_FALSE(controller->playItem()->isChecked());
        EXPECT_EQ(controller->pauseItem()->text(), c.pauseTitle);
        EXPECT_EQ(controller->pauseItem()->isEnabled(), c.pauseEnabled);
        // The overlay keeps the two conditions apart. Its enabled flag follows the options alone,
        // so it is not cleared by pausing.
        EXPECT_EQ(controller->desktop().enabled(), c.options.showsEffects());
        EXPECT_EQ(controller->desktop().paused(), c.paused);
    }
}

// Pausing clears Snow Play itself and does not merely suspend it, so resuming makes the item
// available again but leaves it unchecked.
TEST_F(AppControllerTest, PausingEndsSnowPlayAndResumingDoesNotRestoreIt) {
    controller->togglePlay();
    ASSERT_TRUE(controller->snowPlay());
    EXPECT_TRUE(controller->playItem()->isChecked());
    EXPECT_TRUE(controller->desktop().playing());

    controller->togglePause();
    EXPECT_EQ(controller->pauseItem()->text(), "Resume Snow");
    EXPECT_TRUE(controller->pauseItem()->isEnabled());
    EXPECT_FALSE(controller->snowPlay());
    EXPECT_FALSE(controller->playItem()->isEnabled());
    EXPECT_FALSE(controller->playItem()->isChecked());
    EXPECT_FALSE(controller->desktop().playing());

    controller->togglePause();
    EXPECT_EQ(controller->pauseItem()->text(), "Pause Snow");
    EXPECT_TRUE(controller->playItem()->isEnabled());
    EXPECT_FALSE(controller->snowPlay());
}

TEST_F(AppControllerTest, AccumulationOffEndsSnowPlayAndDisabledPlayDoesNothing) {
    controller->togglePlay();
    ASSERT_TRUE(controller->snowPlay());
    controller->preferences().setOptions(withSwitches(false, true, false));
    EXPECT_FALSE(controller->snowPlay());
    EXPECT_FALSE(controller->playItem()->isEnabled());

    // Called directly, past the disabled menu item, so the controller itself has to refuse when
    // accumulation is off.
    controller->togglePlay();
    EXPECT_FALSE(controller->snowPlay());
    EXPECT_FALSE(controller->playItem()->isChecked());
    EXPECT_FALSE(controller->desktop().playing());
}

// One screen gives one overlay window. Pausing moves the overlay to fadingOut first, so code that
// follows a pause must not expect it to be stopped at once.
TEST_F(AppControllerTest, LaunchStartsTheStageWhenEffectsShow) {
    EXPECT_EQ(controller->desktop().state(), DesktopOverlay::State::running);
    EXPECT_EQ(desktop->openWindows().size(), 1u);
    controller->togglePause();
    EXPECT_EQ(controller->desktop().state(), DesktopOverlay::State::fadingOut);
}

// Tests that use settingsWindow() without calling openSettings() first, such as the storage notice
// and compositor ones, depend on this behaviour.
TEST_F(AppControllerTest, WithoutATrayHostSettingsOpensAtLaunch) {
    ASSERT_FALSE(TrayIcon::hostAvailable());  // the offscreen platform has no tray
    ASSERT_NE(controller->settingsWindow(), nullptr);
    EXPECT_TRUE(controller->settingsWindow()->isVisible());
}

TEST_F(AppControllerTest, SettingsWindowIsBuiltOnceAndReused) {
    // The window is already open from launch, so this switches its tab.
    controller->openSettings(SettingsTab::christmas);
    SnowSettingsWindow* window = controller->settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(controller->tab(), SettingsTab::christmas);
    EXPECT_EQ(window->windowTitle(), "Quillmere Settings");
    // Measured on the central widget, which leaves out the menu bar and the window frame.
    EXPECT_EQ(window->centralWidget()->size(), QSize(490, 626));
    EXPECT_TRUE(controller->regularActivation());
    auto* version = window->findChild<QLabel*>("app-version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Version ") + QStringLiteral(QUILL_VERSION));
    ASSERT_NE(window->findChild<QLabel*>("app-name"), nullptr);
    EXPECT_EQ(window->findChild<QLabel*>("app-name")->text(), "Quillmere");

    // Closing hides the window without deleting it, and the pointer is used again below. Regular
    // activation follows the window: on while it is open, off once it is closed.
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(controller->regularActivation());
    EXPECT_TRUE(controller->desktop().isOpen());  // closing Settings does not touch the snow

    // Reopening shows the same window but goes to the snow tab, although the Christmas tab was the
    // last one open.
    controller->handleReopen();
    EXPECT_EQ(controller->settingsWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller->tab(), SettingsTab::snow);
    EXPECT_TRUE(controller->regularActivation());
}

TEST_F(AppControllerTest, StorageNoticeShowsInSettingsWhileItLasts) {
    ASSERT_NE(controller->settingsWindow(), nullptr);  // open at launch: no tray host here
    EXPECT_EQ(controller->settingsWindow()->findChild<QLabel*>("storage-notice"), nullptr);

    const std::string sentence = "Quillmere can\u2019t save its settings to /x/defaults.json.";
    // A plain assignment to the store with no call to the controller: the notice has to reach the
    // open window through the store's own change reporting. The label did not exist until now.
    defaults.storageNotice = sentence;
    EXPECT_EQ(controller->settings().storageNotice(), sentence);
    auto* label = controller->settingsWindow()->findChild<QLabel*>("storage-notice");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromStdString(sentence));
    EXPECT_TRUE(label->isVisible());

    // Clearing the notice hides the label. The pointer fetched above is read again, so the label
    // must outlive its notice.
    defaults.storageNotice = "";
    EXPECT_FALSE(label->isVisible());
}

TEST_F(AppControllerTest, MainMenuIsTheSettingsWindowsMenuBar) {
    controller->openSettings(SettingsTab::snow);
    QMenuBar* bar = controller->mainMenu();
    ASSERT_NE(bar, nullptr);
    const auto menus = bar->actions();
    // An assert, because the indexes below would run past the end of a shorter list.
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[1]->text(), "File");
    EXPECT_EQ(menus[2]->text(), "Edit");
    const QKeySequence none;
    EXPECT_EQ(entries(menus[0]->menu()),
              (std::vector<MenuEntry>{{"Settings…", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
                                      {"Check for Updates…", none},
                                      {"Automatically Check for Updates", none},
                                      {"-", none},
                                      {"Quit Quillmere", QKeySequence(Qt::CTRL | Qt::Key_Q)}}));
    EXPECT_EQ(entries(menus[1]->menu()),
              (std::vector<MenuEntry>{{"Close Settings", QKeySequence(Qt::CTRL | Qt::Key_W)}}));
    EXPECT_EQ(entries(menus[2]->menu()), (std::vector<MenuEntry>{{"Cut", QKeySequence(Qt::CTRL | Qt::Key_X)},
                                                                 {"Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
                                                                 {"Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
                                                                 {"Select All", QKeySequence(Qt::CTRL | Qt::Key_A)}}));
}

// Records the key presses that reach the window after the application's filters.
class KeySpy : public QObject {
public:
    int escapes = 0;

protected:
    // Returning false lets the event travel on, so the spy counts without changing what the window
    // receives.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) ++escapes;
        return false;
    }
};

// Qt runs application-wide filters before those on the target object, and the latest filter on an
// object first. A key missing from the spy's count was therefore taken at application level,
// before the window saw it.
TEST_F(AppControllerTest, EscapeIsOfferedToTheHandlerFirst) {
    controller->openSettings(SettingsTab::decorations);
    SnowSettingsWindow* window = controller->settingsWindow();
    KeySpy spy;
    window->installEventFilter(&spy);

    // Nothing is being edited: the key goes on to the window.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &escape);
    EXPECT_EQ(spy.escapes, 1);

    int offered = 0;
    // Replaces the window's handler. Returning true claims the key, so the count of offers rises
    // to 1 while the spy stays at 1.
    window->finishDecorationEditing = [&] {
        ++offered;
        return true;
    };
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &again);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(spy.escapes, 1);  // consumed

    // Keys other than Escape are not offered, so the count stays at 1.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &other);
    EXPECT_EQ(offered, 1);
}

// Uses the handler that is in place after launch, unlike the test above. The first Escape turns
// mouse interaction off and is consumed; the second finds nothing to end and reaches the spy.
TEST_F(AppControllerTest, EscapeOnDecorateEndsDecorationEditing) {
    controller->openSettings(SettingsTab::decorations);
    SnowSettingsWindow* window = controller->settingsWindow();
    KeySpy spy;
    window->installEventFilter(&spy);
    DecorationScene& decorations = controller->desktop().scene().decorations();
    decorations.setMouseInteraction(true);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &escape);
    EXPECT_FALSE(decorations.mouseInteraction());
    EXPECT_EQ(spy.escapes, 0);
    // Nothing left to end: the key goes on.
    QCoreApplication::sendEvent(window, &escape);
    EXPECT_EQ(spy.escapes, 1);
}

TEST_F(AppControllerTest, MissingCompositorIsToldInTheToolTipAndInSettings) {
    SnowSettingsWindow* window = controller->settingsWindow();
    ASSERT_NE(window, nullptr);
    // Gives an empty string both when the label does not exist and when it is hidden.
    // isVisibleTo() asks about the label relative to the window, so the answer does not depend on
    // the window itself being shown.
    auto notice = [&] {
        const auto* label = window->findChild<QLabel*>(QStringLiteral("compositor-notice"));
        return label && label->isVisibleTo(window) ? label->text() : QString();
    };
    EXPECT_EQ(notice(), "");
    // The fake's state changes before its observers are told, so code that queries the desktop
    // during the notification gets the same answer as the argument.
    desktop->compositor = false;
    desktop->observers.compositorChanged(false);
    EXPECT_EQ(controller->statusItem()->toolTip(), AppController::compositorMissingNotice());
    EXPECT_EQ(notice(), AppController::compositorMissingNotice());
    // Losing the compositor closes the overlay, and its return opens it again with no further call
    // from the user's side.
    EXPECT_FALSE(controller->desktop().isOpen());
    desktop->compositor = true;
    desktop->observers.compositorChanged(true);
    EXPECT_EQ(controller->statusItem()->toolTip(), "Quillmere");
    EXPECT_EQ(notice(), "");
    EXPECT_TRUE(controller->desktop().isOpen());
}

// The Settings window's Snow Play switch goes through the controller, and follows it when pausing
// ends Snow Play.
TEST_F(AppControllerTest, SnowPlaySwitchInSettingsGoesThroughTheController) {
    controller->openSettings(SettingsTab::snow);
    SwitchToggle* play = nullptr;
    // Several switches share this class, so the right one is found by its text.
    for (SwitchToggle* t : controller->settingsWindow()->findChildren<SwitchToggle*>()) {
        if (t->text() == "Snow Play") play = t;
    }
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->isEnabled());
    play->click();
    EXPECT_TRUE(controller->snowPlay());
    EXPECT_TRUE(controller->playItem()->isChecked());
    EXPECT_TRUE(play->isChecked());

    // The change now runs the other way: the controller's state disables and unchecks the switch.
    controller->togglePause();
    EXPECT_FALSE(play->isEnabled());
    EXPECT_FALSE(play->isChecked());
}

TEST_F(AppControllerTest, KeysShownInTheStatusMenuWorkWhileItIsOpen) {
    SnowSettingsWindow* window = controller->settingsWindow();
    ASSERT_NE(window, nullptr);
    // The window opened at launch, so it is closed first; otherwise its being visible at the end
    // would prove nothing.
    window->close();
    ASSERT_FALSE(window->isVisible());
    // Ctrl+Period belongs to no item in the menu and must leave the window closed. Ctrl+Comma
    // below is the shortcut of "Snow Settings…".
    QKeyEvent other(QEvent::KeyPress, Qt::Key_Period, Qt::ControlModifier);
    QCoreApplication::sendEvent(controller->statusMenu(), &other);
    EXPECT_FALSE(window->isVisible());
    QKeyEvent shown(QEvent::KeyPress, Qt::Key_Comma, Qt::ControlModifier);
    QCoreApplication::sendEvent(controller->statusMenu(), &shown);
    EXPECT_TRUE(shown.isAccepted());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(controller->tab(), SettingsTab::snow);
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// Has no controller of its own. Tests create one as a local, which is destroyed before the store
// and desktop held here.
class AppControllerStoreTest : public ::testing::Test {
protected:
    AppControllerStoreTest() : desktop(std::make_shared<FakeDesktop>()) {
        testing::testApplication();
        desktop->layout = FakeDesktop::screens({Rect(0, 0, 1280, 800)});
    }
    MemoryDefaults defaults;
    std::shared_ptr<FakeDesktop> desktop;
};

TEST_F(AppControllerStoreTest, StoredOptionsDriveTheStageAndChangesAreStoredAndApplied) {
    // Two fields are changed from the preset, so the scene can match only if the stored values
    // were read.
    SnowOptions stored = SnowOptions::presets[2];
    stored.accumulation = false;
    stored.bottomSnow = true;
    defaults.setData(Preferences::kOptionsKey, stored.encoded());
    AppController controller(defaults, std::make_unique<FakeOverlayPlatform>(desktop));
    controller.applicationDidFinishLaunching();
    EXPECT_EQ(controller.desktop().options(), stored);
    EXPECT_EQ(controller.desktop().scene().options(), stored);
    EXPECT_FALSE(controller.canPlay());

    // A change made through preferences has to go both ways: to the running scene, which also
    // makes play possible, and back to the store in encoded form.
    SnowOptions changed = stored;
    changed.accumulation = true;
    controller.preferences().setOptions(changed);
    EXPECT_EQ(controller.desktop().scene().options(), changed);
    EXPECT_TRUE(controller.canPlay());
    EXPECT_EQ(defaults.data(Preferences::kOptionsKey), changed.encoded());
}

TEST_F(AppControllerStoreTest, UnconfiguredUpdateItemsExplainThemselvesInBothMenus) {
    AppController controller(defaults, std::make_unique<FakeOverlayPlatform>(desktop));
    controller.applicationDidFinishLaunching();
    controller.openSettings(SettingsTab::snow);
    for (QMenu* menu : {controller.statusMenu(), controller.mainMenu()->actions()[0]->menu()}) {
        // Reset for each menu, so an item found in the status menu cannot stand in for one absent
        // from the main menu.
        QAction* check = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->text() == AppUpdater::checkTitle) check = a;
        }
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->isEnabled());
        EXPECT_EQ(check->toolTip(), AppUpdater::notConfiguredToolTip);
    }
}

}  // namespace
}  // namespace quill
