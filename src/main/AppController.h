#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "main/DesktopOverlay.h"
#include "snow/SnowOptions.h"

class QAction;
class QMenu;
class QMenuBar;

namespace quill {

class SnowSettingsWindow;
class TrayIcon;

// SETTINGS SEAM: the Settings sections; becomes SettingsTab when the Settings state lands.
enum class SettingsSection { snow, christmas, decorations };

// The application's delegate: the tray icon with its menu, the main menu (the Settings window's
// menu bar), the user's pause switch, the run state derived from the options, and the Settings
// window. Every change of the options, of the pause switch and of Snow Play goes through one
// recomputation, `apply`, which updates the menu items and the shared state and hands the
// result to the desktop stage.
class AppController : public QObject {
    Q_OBJECT
public:
    // `storedOptions`: the options as stored when the application starts.
    AppController(std::unique_ptr<OverlayPlatform> platform, const SnowOptions& storedOptions);
    ~AppController() override;

    void applicationDidFinishLaunching();
    void apply(std::optional<SnowOptions> options = std::nullopt);
    void openSettings(SettingsSection tab);
    void togglePause();
    void togglePlay();
    void showSnow() { openSettings(SettingsSection::snow); }
    void showChristmas() { openSettings(SettingsSection::christmas); }
    void showDecorations() { openSettings(SettingsSection::decorations); }
    void quit();
    // Another copy was started: open Settings on the Snow section.
    void handleReopen() { openSettings(SettingsSection::snow); }
    void windowWillClose();

    // SETTINGS SEAM: a new options value from the stored options; becomes the subscription to
    // Preferences.options.
    void optionsChanged(const SnowOptions& options);

    DesktopOverlay& desktop() { return *desktop_; }
    QMenu* statusMenu() const { return statusMenu_.get(); }
    QAction* pauseItem() const { return pauseItem_; }
    QAction* playItem() const { return playItem_; }
    SnowSettingsWindow* settingsWindow() const { return settingsWindow_.get(); }
    QMenuBar* mainMenu() const;
    TrayIcon* statusItem() const { return statusItem_.get(); }
    bool regularActivation() const { return regularActivation_; }
    bool isPaused() const { return paused_; }

    // SETTINGS SEAM: the values SettingsState will publish.
    bool desktopRunning() const { return desktopRunning_; }
    bool canPlay() const { return canPlay_; }
    bool snowPlay() const { return snowPlay_; }
    SettingsSection tab() const { return tab_; }
    bool dockVisible() const { return dockVisible_; }

    // The Escape handler of the Settings window.
    bool finishDecorationEditing();

    static QString compositorMissingNotice();

private:
    void buildMainMenu(SnowSettingsWindow& window);
    void buildStatusMenu();
    void compositorAvailabilityChanged(bool available);

    // SETTINGS SEAM: stands in for Preferences.options.
    SnowOptions storedOptions_;
    // UPDATES: the AppUpdater is created here, between the options and the desktop stage.
    std::unique_ptr<DesktopOverlay> desktop_;
    std::unique_ptr<QMenu> statusMenu_;  // outlives the tray icon that shows it
    std::unique_ptr<TrayIcon> statusItem_;
    QAction* pauseItem_ = nullptr;
    QAction* playItem_ = nullptr;
    std::unique_ptr<SnowSettingsWindow> settingsWindow_;
    // SETTINGS SEAM: stand-ins for SettingsState's published values.
    bool desktopRunning_ = false;
    bool canPlay_ = false;
    bool snowPlay_ = false;
    SettingsSection tab_ = SettingsSection::snow;
    std::optional<std::string> christmasMessage_;
    bool dockVisible_ = false;
    bool paused_ = false;
    bool regularActivation_ = false;
    bool compositorNoticeShown_ = false;
};

// SETTINGS SEAM: reads "snow-options-v1" from the defaults file (the "Snowfall" preset when it is
// missing or cannot be decoded) until Preferences does it. Never writes.
SnowOptions readStoredOptions();

}  // namespace quill
