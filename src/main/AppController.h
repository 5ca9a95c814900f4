#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "desktop/DesktopOverlay.h"
#include "main/update/AppUpdater.h"
#include "platform/core/Observable.h"
#include "platform/core/UserDefaults.h"
#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "settings/SettingsTab.h"
#include "snow/SnowOptions.h"

class QAction;
class QMenu;
class QMenuBar;

namespace quill {

class SnowSettingsWindow;
class StudioSession;
struct ChristmasCallbacks;
class TrayIcon;

// The application's delegate: the tray icon with its menu, the main menu (the Settings window's
// menu bar), the user's pause switch, the run state derived from the options, and the Settings
// window. Every change of the options, of the pause switch and of Snow Play goes through one
// recomputation, `apply`, which updates the menu items and the shared state and hands the
// result to the desktop stage.
class AppController : public QObject {
    Q_OBJECT
public:
    // `defaults` holds the stored options and must outlive the controller.
    AppController(UserDefaults& defaults, std::unique_ptr<DesktopOverlayPlatform> platform);
    ~AppController() override;

    void applicationDidFinishLaunching();
    void apply(std::optional<SnowOptions> options = std::nullopt);
    void openSettings(SettingsTab tab);
    void togglePause();
    void togglePlay();
    void showSnow() { openSettings(SettingsTab::snow); }
    void showChristmas() { openSettings(SettingsTab::christmas); }
    void showDecorations() { openSettings(SettingsTab::decorations); }
    void quit();
    // Another copy was started: open Settings on the Snow section.
    void handleReopen() { openSettings(SettingsTab::snow); }
    void windowWillClose();

    Preferences& preferences() { return *preferences_; }
    AppUpdater& updater() { return *updater_; }
    DesktopOverlay& desktop() { return *desktop_; }
    SettingsState& settings() { return *settings_; }
    QMenu* statusMenu() const { return statusMenu_.get(); }
    QAction* pauseItem() const { return pauseItem_; }
    QAction* playItem() const { return playItem_; }
    SnowSettingsWindow* settingsWindow() const { return settingsWindow_.get(); }
    QMenuBar* mainMenu() const;
    TrayIcon* statusItem() const { return statusItem_.get(); }
    bool regularActivation() const { return regularActivation_; }
    bool isPaused() const { return paused_; }

    bool desktopRunning() const { return settings_->desktopRunning; }
    bool canPlay() const { return settings_->canPlay; }
    bool snowPlay() const { return settings_->snowPlay; }
    SettingsTab tab() const { return settings_->tab; }
    bool dockVisible() const { return settings_->dockVisible; }

    static QString compositorMissingNotice();

private:
    void wireChristmas(ChristmasCallbacks& callbacks);
    // The window that has the focus belongs to another process.
    static bool anotherApplicationIsActive();
    void buildMainMenu(SnowSettingsWindow& window);
    void buildStatusMenu();
    void compositorAvailabilityChanged(bool available);
    void storageNoticeChanged(const std::string& notice);
    // The Settings window's status line says why no snow falls while no compositor runs.
    void showCompositorNotice();

    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<AppUpdater> updater_;
    std::unique_ptr<DesktopOverlay> desktop_;
    // Made with the Settings window; its preview scene is shown by the Christmas section.
    std::unique_ptr<StudioSession> studio_;
    std::vector<Connection> subscriptions_;
    std::unique_ptr<QMenu> statusMenu_;  // outlives the tray icon that shows it
    std::unique_ptr<TrayIcon> statusItem_;
    QAction* pauseItem_ = nullptr;
    QAction* playItem_ = nullptr;
    std::unique_ptr<SnowSettingsWindow> settingsWindow_;
    std::unique_ptr<SettingsState> settings_;
    bool paused_ = false;
    bool regularActivation_ = false;
    bool compositorNoticeShown_ = false;
    std::vector<std::string> storageNoticesShown_;
};

}  // namespace quill
