/*
 * Runs the application around the desktop snow: tray icon, menus, Settings window and the state
 * they share. User actions and option changes end in one recomputation that corrects Snow Play,
 * refreshes the menu items and then updates the desktop. Notices about storage and the compositor
 * may arrive before the tray or the window exists, so their handlers check for both, and launch
 * and window creation replay the current state. The Settings window is built on first use and kept
 * after closing, so later openings only reset its message and tab and bring it forward.
 */
#include "main/AppController.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "decorations/HolidayCompanions.h"
#include "main/SnowSettingsWindow.h"
#include "main/update/UpdateMenu.h"
#include "platform/desktop/TrayIcon.h"
#include "platform/x11/X11.h"
#include "platform/x11/XcbClientPid.h"
#include "settings/StudioSession.h"
#include "settings/ui/SnowSettings.h"
#include "snow/art/DemoSceneArtwork.h"

namespace quill {

namespace {

const QString pauseTitle = QStringLiteral("Pause Snow");
const QString resumeTitle = QStringLiteral("Resume Snow");

// Sends an editing command to the focused widget when it has one (line edits, text views).
void sendToFocus(const char* slot) {
    // The slot is looked up by name at run time; a focused widget without it is left unchanged, as
    // the call just fails.
    if (QWidget* w = QApplication::focusWidget()) QMetaObject::invokeMethod(w, slot);
}

}  // namespace

AppController::AppController(UserDefaults& defaults, std::unique_ptr<DesktopOverlayPlatform> platform)
    : preferences_(std::make_unique<Preferences>(defaults)),
      updater_(std::make_unique<AppUpdater>(AppUpdater::Bundle::main(), defaults)),
      desktop_(std::make_unique<DesktopOverlay>(std::move(platform), defaults)),
      settings_(std::make_unique<SettingsState>()) {
    // Connected before the tray exists; the handler returns early until then, and launch repeats
    // the check.
    desktop_->compositorAvailabilityChanged = [this](bool available) { compositorAvailabilityChanged(available); };
    subscriptions_.push_back(
        defaults.storageNotice.observe([this](const std::string& notice) { storageNoticeChanged(notice); }));
}

AppController::~AppController() {
    // The Settings content observes the shared state, which goes before the window would.
    settingsWindow_.reset();
    // Members are destroyed in reverse order of declaration, so the shared state and the menu
    // would be gone before these subscriptions. Dropping them here keeps their handlers from
    // touching either.
    subscriptions_.clear();
    // The desktop also outlives the shared state and the tray icon during destruction, so its
    // callbacks into this object are cut first.
    desktop_->dockVisibilityChanged = nullptr;
    desktop_->compositorAvailabilityChanged = nullptr;
}

QString AppController::compositorMissingNotice() {
    return QStringLiteral(
        "Snow needs a compositing manager, and none is running. The snow appears as soon as one starts.");
}

void AppController::applicationDidFinishLaunching() {
    desktop_->dockVisibilityChanged = [this](bool visible) { settings_->dockVisible = visible; };

    statusItem_ = std::make_unique<TrayIcon>();
    statusItem_->setToolTip(QStringLiteral("Quillmere"));
    // Must precede the first apply, which sets the text, check mark and enabled state of the items
    // made here.
    buildStatusMenu();
    statusItem_->setMenu(statusMenu_.get());
    statusItem_->show();
    // A notice that came before the tray icon existed was stored but not announced; this announces
    // it now.
    storageNoticeChanged(settings_->storageNotice);

    // Every later value of the options; the value being delivered is the one to apply, as the
    // stored options may still hold the previous one.
    subscriptions_.push_back(preferences_->onOptionsChange([this](const SnowOptions& o) { apply(o); }));
    // The observer above brings later changes; this first run takes the options as stored.
    apply(std::nullopt);

    if (!desktop_->compositorAvailable()) compositorAvailabilityChanged(false);
    // With no host for the tray icon its menu cannot be reached, so Settings opens by itself.
    if (!TrayIcon::hostAvailable()) openSettings(SettingsTab::snow);
}

void AppController::buildStatusMenu() {
    statusMenu_ = std::make_unique<QMenu>();
    statusMenu_->setObjectName(QStringLiteral("status-menu"));
    // The menu owns its actions; the two kept pointers are valid as long as the menu is.
    pauseItem_ = statusMenu_->addAction(pauseTitle, this, &AppController::togglePause);
    playItem_ = statusMenu_->addAction(QStringLiteral("Snow Play"), this, &AppController::togglePlay);
    playItem_->setCheckable(true);
    statusMenu_->addSeparator();
    QAction* snow = statusMenu_->addAction(QStringLiteral("Snow Settings…"), this, &AppController::showSnow);
    snow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    statusMenu_->addAction(QStringLiteral("Christmas Settings…"), this, &AppController::showChristmas);
    statusMenu_->addAction(QStringLiteral("Decorations…"), this, &AppController::showDecorations);
    UpdateMenu::addItems(*statusMenu_, *updater_);
    statusMenu_->addSeparator();
    QAction* quitItem = statusMenu_->addAction(QStringLiteral("Quit Quillmere"), this, &AppController::quit);
    quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// Called once for each window created, as the bar and its actions belong to that window.
void AppController::buildMainMenu(SnowSettingsWindow& window) {
    QMenuBar* bar = window.menuBar();
    // The application menu has no title of its own on other desktops; here a menu bar entry
    // needs one to be reachable, so it carries the application's name.
    QMenu* appMenu = bar->addMenu(QStringLiteral("Quillmere"));
    QAction* settingsItem = appMenu->addAction(QStringLiteral("Settings…"), this, &AppController::showSnow);
    settingsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    UpdateMenu::addItems(*appMenu, *updater_);
    appMenu->addSeparator();
    QAction* quitItem = appMenu->addAction(QStringLiteral("Quit Quillmere"), qApp, &QCoreApplication::quit);
    quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* fileMenu = bar->addMenu(QStringLiteral("File"));
    QAction* closeItem = fileMenu->addAction(QStringLiteral("Close Settings"), [] {
        // Closes whichever window of this application is active when the command is chosen.
        if (QWidget* w = QApplication::activeWindow()) w->close();
    });
    closeItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));

    QMenu* editMenu = bar->addMenu(QStringLiteral("Edit"));
    const struct {
        const char* title;
        Qt::Key key;
        const char* slot;
    } editItems[] = {{"Cut", Qt::Key_X, "cut"},
                     {"Copy", Qt::Key_C, "copy"},
                     {"Paste", Qt::Key_V, "paste"},
                     {"Select All", Qt::Key_A, "selectAll"}};
    for (const auto& item : editItems) {
        // The table is gone once this function returns, so the lambda copies the slot pointer.
        // That pointer refers to a string literal, which lasts as long as the program.
        QAction* a = editMenu->addAction(QString::fromLatin1(item.title), [slot = item.slot] { sendToFocus(slot); });
        a->setShortcut(QKeySequence(Qt::CTRL | item.key));
    }
}

QMenuBar* AppController::mainMenu() const { return settingsWindow_ ? settingsWindow_->menuBar() : nullptr; }

// Derives everything from the options and the pause switch. With effects and accumulation on but
// paused, desktopRunning and canPlay become false, Snow Play is switched off, and the pause item
// stays enabled under the title "Resume Snow".
void AppController::apply(std::optional<SnowOptions> given) {
    const SnowOptions options = given ? *given : preferences_->options();
    const bool effects = options.showsEffects();

    // Shared state: canPlay and snowPlay are written only when they change, so unchanged values
    // are not published again.
    settings_->desktopRunning = effects && !paused_;
    const bool newCanPlay = effects && !paused_ && options.accumulation;
    if (settings_->canPlay.get() != newCanPlay) settings_->canPlay = newCanPlay;
    // Snow Play must not stay on when it cannot run. Nothing remembers that it was on, so it
    // remains off after a resume until the user chooses it again.
    if (!newCanPlay && settings_->snowPlay.get()) settings_->snowPlay = false;
    // Read after the correction above, so the menu and the desktop get the corrected value.
    const bool snowPlay = settings_->snowPlay;

    if (pauseItem_) {
        pauseItem_->setText(paused_ ? resumeTitle : pauseTitle);
        // Depends on the effects alone; if pausing disabled it too, there would be no way to
        // resume from this menu.
        pauseItem_->setEnabled(effects);
    }
    if (playItem_) {
        playItem_->setEnabled(newCanPlay);
        playItem_->setChecked(snowPlay);
    }
    desktop_->update(effects, paused_, snowPlay, options);
}

void AppController::togglePause() {
    paused_ = !paused_;
    apply(std::nullopt);
}

void AppController::togglePlay() {
    if (!settings_->canPlay.get()) {
        // A checkable item flips itself when chosen; put it back.
        if (playItem_) playItem_->setChecked(settings_->snowPlay);
        return;
    }
    // The clicked item has already flipped its own check mark; apply sets it again from the shared
    // state, so the two agree even when this is called without a click.
    settings_->snowPlay = !settings_->snowPlay.get();
    apply(std::nullopt);
}

void AppController::wireChristmas(ChristmasCallbacks& c) {
    // The controller outlives the Settings window; the desktop stage lives as long as the controller.
    c.performChristmas = [this](const ChristmasAction& action) {
        settings_->christmasMessage = desktop_->christmas().performChristmas(action);
    };
    c.requestDockDetection = [this] { desktop_->christmas().requestDockDetection(); };
    c.desktopDeliveryStatus = [this] { return desktop_->christmas().deliveryStatus(); };
    c.desktopVehicleStatus = [this] { return desktop_->christmas().vehicleStatus(); };
    c.vehicleWindows = [this] { return desktop_->christmas().vehicleWindows(); };
    c.selectedVehicleWindow = [this] { return desktop_->christmas().selectedVehicleWindow(); };
    c.selectVehicleWindow = [this](const VehicleWindow& window) {
        desktop_->christmas().selectVehicleWindow(window);
        // A message left by an earlier action would no longer fit the newly chosen window.
        settings_->christmasMessage = std::nullopt;
    };
}

bool AppController::anotherApplicationIsActive() {
    xcb_connection_t* c = x11::connection();
    // Without an X connection the focus owner cannot be asked for, so having no active window of
    // our own counts as another application being active.
    if (!c) return !QApplication::activeWindow();
    const std::vector<std::uint8_t> bytes = x11::propertyBytes(x11::rootWindow(), x11::atom("_NET_ACTIVE_WINDOW"));
    // A missing or short property cannot hold a 32-bit window id and counts as no other
    // application.
    if (bytes.size() < 4) return false;
    std::uint32_t active = 0;
    // Copied rather than cast, since a byte buffer read through a wider pointer would break
    // aliasing rules.
    std::memcpy(&active, bytes.data(), sizeof active);
    if (active == 0) return false;
    const std::optional<std::uint32_t> pid = xcb::clientPid(c, xcb::requestClientPid(c, active));
    // An unknown process id gives false. With our id 500, an active window of process 731 gives
    // true and one of process 500 gives false.
    return pid && *pid != static_cast<std::uint32_t>(QCoreApplication::applicationPid());
}

void AppController::quit() { QCoreApplication::quit(); }

void AppController::openSettings(SettingsTab tab) {
    // Has to happen before our window is shown and activated, because from then on the active
    // window is ours.
    if (anotherApplicationIsActive()) desktop_->christmas().captureChristmasTarget();
    settings_->christmasMessage = std::nullopt;
    settings_->tab = tab;

    const bool created = !settingsWindow_;
    if (created) settingsWindow_ = std::make_unique<SnowSettingsWindow>();
    SnowSettingsWindow& window = *settingsWindow_;
    window.setWindowTitle(QStringLiteral("Quillmere Settings"));
    if (created) {
        window.willClose = [this] { windowWillClose(); };
        buildMainMenu(window);
        SnowSettings::Callbacks callbacks;
        callbacks.visitors.startYeti = [](SnowScene& scene, const Rect& display) {
            scene.companions().startYeti(display);
        };
        callbacks.visitors.startVisitors = [](SnowScene& scene, const Rect& display) {
            scene.companions().startVisitors(display);
        };
        callbacks.visitors.dismiss = [](SnowScene& scene) { scene.companions().clear(); };
        callbacks.setSnowPlay = [this](bool on) {
            // Takes a wanted value where togglePlay flips the current one; an unchanged value
            // returns early and so causes no recomputation.
            if (!settings_->canPlay.get() || settings_->snowPlay.get() == on) return;
            settings_->snowPlay = on;
            apply(std::nullopt);
        };
        // The callbacks are moved into the content below, so they have to be complete by then.
        wireChristmas(callbacks.christmas);
        if (!studio_) studio_ = std::make_unique<StudioSession>(desktop_->scene(), DemoScene::scene(9));
        auto* content = new SnowSettings(*preferences_, *settings_, std::move(callbacks), {}, nullptr, studio_.get());
        window.setContent(content);
        // The content is captured as a plain pointer, so this handler may run only while that
        // content exists.
        window.finishDecorationEditing = [content] { return content->finishDecorationEditing(); };
        // Both notices may date from before the window existed, when their handlers had nowhere to
        // show them.
        window.setStorageNotice(QString::fromStdString(settings_->storageNotice));
        showCompositorNotice();
        // The size has to be settled before centring, which works from the frame's size. An 800 by
        // 600 frame in a 1920 by 1080 area starting at 0, 0 goes to 560, 240. Later openings skip
        // this and leave the window where it is.
        window.adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = window.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window.move(frame.topLeft());
        }
    }

    regularActivation_ = true;
    // A plain show keeps the minimized state, so the window is restored first.
    if (window.isMinimized()) window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

void AppController::windowWillClose() {
    regularActivation_ = false;
    // Asking for winId creates a native window when there is none, so the desktop is told only
    // about one that already exists.
    if (settingsWindow_ && settingsWindow_->testAttribute(Qt::WA_WState_Created)) {
        desktop_->windowWillClose(static_cast<std::uint64_t>(settingsWindow_->winId()));
    }
}

void AppController::compositorAvailabilityChanged(bool available) {
    // Done before the tray check, as the Settings window can show the notice without a tray icon.
    showCompositorNotice();
    if (!statusItem_) return;
    if (available) {
        statusItem_->setToolTip(QStringLiteral("Quillmere"));
        return;
    }
    statusItem_->setToolTip(compositorMissingNotice());
    // Told once a run, where the user looks: nothing falls, and this says why.
    if (!compositorNoticeShown_) {
        // Not cleared when a compositor returns: a second loss changes the tooltip and the
        // Settings line but brings no new tray message.
        compositorNoticeShown_ = true;
        std::fprintf(stderr, "Quillmere: %s\n", compositorMissingNotice().toUtf8().constData());
        statusItem_->showMessage(QStringLiteral("Quillmere"), compositorMissingNotice());
    }
}

void AppController::storageNoticeChanged(const std::string& notice) {
    settings_->storageNotice = notice;
    // The window follows each value, repeated or empty, whereas the tray below announces a given
    // text once. A notice that appears, clears and appears again is shown twice in Settings and
    // announced once.
    if (settingsWindow_) settingsWindow_->setStorageNotice(QString::fromStdString(notice));
    // Each problem is told once in the tray; the Settings window shows it while it lasts.
    if (notice.empty() || !statusItem_) return;
    if (std::find(storageNoticesShown_.begin(), storageNoticesShown_.end(), notice) != storageNoticesShown_.end()) {
        return;
    }
    storageNoticesShown_.push_back(notice);
    std::fprintf(stderr, "%s\n", notice.c_str());
    statusItem_->showMessage(QStringLiteral("Quillmere"), QString::fromStdString(notice));
}

// Reads the current availability itself, so it serves a change as well as a newly created window.
void AppController::showCompositorNotice() {
    if (!settingsWindow_) return;
    settingsWindow_->setCompositorNotice(desktop_->compositorAvailable() ? QString() : compositorMissingNotice());
}

}  // namespace quill
