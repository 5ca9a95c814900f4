#include "main/AppController.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "main/SettingsWindow.h"
#include "platform/desktop/TrayIcon.h"

namespace quill {

namespace {

const QString pauseTitle = QStringLiteral("Pause Snow");
const QString resumeTitle = QStringLiteral("Resume Snow");

// Sends an editing command to the focused widget when it has one (line edits, text views).
void sendToFocus(const char* slot) {
    if (QWidget* w = QApplication::focusWidget()) QMetaObject::invokeMethod(w, slot);
}

}  // namespace

AppController::AppController(std::unique_ptr<OverlayPlatform> platform, const SnowOptions& storedOptions)
    : storedOptions_(storedOptions), desktop_(std::make_unique<DesktopOverlay>(std::move(platform))) {
    desktop_->compositorAvailabilityChanged = [this](bool available) { compositorAvailabilityChanged(available); };
}

AppController::~AppController() {
    desktop_->dockVisibilityChanged = nullptr;
    desktop_->compositorAvailabilityChanged = nullptr;
}

QString AppController::compositorMissingNotice() {
    return QStringLiteral(
        "Quillmere: snow needs a compositing manager, and none is running. The snow appears as soon as one "
        "starts.");
}

void AppController::applicationDidFinishLaunching() {
    desktop_->dockVisibilityChanged = [this](bool visible) { dockVisible_ = visible; };

    statusItem_ = std::make_unique<TrayIcon>();
    statusItem_->setToolTip(QStringLiteral("Quillmere"));
    buildStatusMenu();
    statusItem_->setMenu(statusMenu_.get());
    statusItem_->show();

    // SETTINGS SEAM: subscribe to Preferences.options here (dropping the current value) and call
    // apply(options) with each later value; optionsChanged() stands in for it.
    apply(std::nullopt);

    if (!desktop_->compositorAvailable()) compositorAvailabilityChanged(false);
    if (!TrayIcon::hostAvailable()) openSettings(SettingsSection::snow);
}

void AppController::buildStatusMenu() {
    statusMenu_ = std::make_unique<QMenu>();
    statusMenu_->setObjectName(QStringLiteral("status-menu"));
    pauseItem_ = statusMenu_->addAction(pauseTitle, this, &AppController::togglePause);
    playItem_ = statusMenu_->addAction(QStringLiteral("Snow Play"), this, &AppController::togglePlay);
    playItem_->setCheckable(true);
    statusMenu_->addSeparator();
    QAction* snow = statusMenu_->addAction(QStringLiteral("Snow Settings…"), this, &AppController::showSnow);
    snow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    statusMenu_->addAction(QStringLiteral("Christmas Settings…"), this, &AppController::showChristmas);
    statusMenu_->addAction(QStringLiteral("Decorations…"), this, &AppController::showDecorations);
    // UPDATES: "Check for Updates…" and "Automatically Check for Updates" from the AppUpdater
    // (a second pair of its items) go here.
    statusMenu_->addSeparator();
    QAction* quitItem = statusMenu_->addAction(QStringLiteral("Quit Quillmere"), this, &AppController::quit);
    quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void AppController::buildMainMenu(SnowSettingsWindow& window) {
    QMenuBar* bar = window.menuBar();
    // The application menu has no title of its own on other desktops; here a menu bar entry
    // needs one to be reachable, so it carries the application's name.
    QMenu* appMenu = bar->addMenu(QStringLiteral("Quillmere"));
    QAction* settingsItem = appMenu->addAction(QStringLiteral("Settings…"), this, &AppController::showSnow);
    settingsItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // UPDATES: "Check for Updates…" and "Automatically Check for Updates" from the AppUpdater.
    appMenu->addSeparator();
    QAction* quitItem = appMenu->addAction(QStringLiteral("Quit Quillmere"), qApp, &QCoreApplication::quit);
    quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* fileMenu = bar->addMenu(QStringLiteral("File"));
    QAction* closeItem = fileMenu->addAction(QStringLiteral("Close Settings"), [] {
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
        QAction* a = editMenu->addAction(QString::fromLatin1(item.title), [slot = item.slot] { sendToFocus(slot); });
        a->setShortcut(QKeySequence(Qt::CTRL | item.key));
    }
}

QMenuBar* AppController::mainMenu() const { return settingsWindow_ ? settingsWindow_->menuBar() : nullptr; }

void AppController::apply(std::optional<SnowOptions> given) {
    const SnowOptions options = given ? *given : storedOptions_;
    const bool effects = options.showsEffects();

    // Shared state: canPlay and snowPlay are written only when they change.
    desktopRunning_ = effects && !paused_;
    const bool newCanPlay = effects && !paused_ && options.accumulation;
    if (canPlay_ != newCanPlay) canPlay_ = newCanPlay;
    if (!newCanPlay && snowPlay_) snowPlay_ = false;

    if (pauseItem_) {
        pauseItem_->setText(paused_ ? resumeTitle : pauseTitle);
        pauseItem_->setEnabled(effects);
    }
    if (playItem_) {
        playItem_->setEnabled(newCanPlay);
        playItem_->setChecked(snowPlay_);
    }
    desktop_->update(effects, paused_, snowPlay_, options);
}

void AppController::optionsChanged(const SnowOptions& options) {
    storedOptions_ = options;
    apply(options);
}

void AppController::togglePause() {
    paused_ = !paused_;
    apply(std::nullopt);
}

void AppController::togglePlay() {
    if (!canPlay_) {
        // A checkable item flips itself when chosen; put it back.
        if (playItem_) playItem_->setChecked(snowPlay_);
        return;
    }
    snowPlay_ = !snowPlay_;
    apply(std::nullopt);
}

void AppController::quit() { QCoreApplication::quit(); }

void AppController::openSettings(SettingsSection tab) {
    if (!QApplication::activeWindow()) {
        // CHRISTMAS: another application is frontmost: desktop_->captureChristmasTarget().
    }
    christmasMessage_.reset();
    tab_ = tab;

    const bool created = !settingsWindow_;
    if (created) settingsWindow_ = std::make_unique<SnowSettingsWindow>();
    SnowSettingsWindow& window = *settingsWindow_;
    window.setWindowTitle(QStringLiteral("Quillmere Settings"));
    if (created) {
        window.willClose = [this] { windowWillClose(); };
        window.finishDecorationEditing = [this] { return finishDecorationEditing(); };
        buildMainMenu(window);
        // SETTINGS: the content becomes SnowSettings(preferences, settings, studio, and the eight
        // closures setSnowPlay, performChristmas, requestDockDetection, desktopDeliveryStatus,
        // desktopVehicleStatus, vehicleWindows, selectedVehicleWindow, selectVehicleWindow).
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(makeSettingsHeader(content));
        column->addStretch();
        window.setContent(content);
        window.adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = window.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window.move(frame.topLeft());
        }
    }

    regularActivation_ = true;
    if (window.isMinimized()) window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
}

void AppController::windowWillClose() {
    regularActivation_ = false;
    if (settingsWindow_ && settingsWindow_->testAttribute(Qt::WA_WState_Created)) {
        desktop_->windowWillClose(static_cast<std::uint64_t>(settingsWindow_->winId()));
    }
}

bool AppController::finishDecorationEditing() {
    if (tab_ != SettingsSection::decorations) return false;
    // DECORATIONS: when studio.confirmDecorationClear is false and desktop_->scene().decorations
    // or studio.preview.decorations are in edit mode, switch edit mode off in both and return true.
    return false;
}

void AppController::compositorAvailabilityChanged(bool available) {
    if (!statusItem_) return;
    if (available) {
        statusItem_->setToolTip(QStringLiteral("Quillmere"));
        return;
    }
    statusItem_->setToolTip(compositorMissingNotice());
    if (!compositorNoticeShown_) {
        compositorNoticeShown_ = true;
        std::fprintf(stderr, "%s\n", compositorMissingNotice().toUtf8().constData());
    }
}

SnowOptions readStoredOptions() {
    const SnowOptions fallback = SnowOptions::presets[1];
    std::filesystem::path base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".config";
    } else {
        return fallback;
    }
    std::ifstream in(base / "quillmere" / "defaults.json", std::ios::binary);
    if (!in) return fallback;
    std::string text;
    constexpr std::size_t limit = 1 << 20;
    text.resize(limit + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > limit) return fallback;
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return fallback;
    const auto it = doc.find("snow-options-v1");
    if (it == doc.end() || !it->is_string()) return fallback;
    return SnowOptions::decoded(it->get<std::string>()).value_or(fallback);
}

}  // namespace quill
