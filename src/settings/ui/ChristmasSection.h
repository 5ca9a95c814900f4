#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "christmas/ChristmasAction.h"
#include "christmas/DeliveryStatus.h"
#include "christmas/VehicleStatus.h"
#include "christmas/VehicleWindow.h"
#include "platform/core/Geometry.h"
#include "platform/core/Observable.h"

class QCheckBox;
#include <QFrame>
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace quill {

class Preferences;
class PreviewSurface;
class SettingsState;
class SnowScene;
class StudioSession;
class SwitchToggle;

// What the Christmas section asks of the desktop. Any member may be empty: the values then fall
// back to the empty statuses, an empty window list and no chosen window.
struct ChristmasCallbacks {
    std::function<void(const ChristmasAction&)> performChristmas;
    std::function<void()> requestDockDetection;
    std::function<DeliveryStatus()> desktopDeliveryStatus;
    std::function<VehicleStatus()> desktopVehicleStatus;
    std::function<std::vector<VehicleWindow>()> vehicleWindows;
    std::function<std::optional<VehicleWindow>()> selectedVehicleWindow;
    std::function<void(const VehicleWindow&)> selectVehicleWindow;
};

// How the visitor buttons start and dismiss the visiting characters of a world, on one display.
struct VisitorControls {
    std::function<void(SnowScene&, const Rect&)> startYeti;
    std::function<void(SnowScene&, const Rect&)> startVisitors;
    std::function<void(SnowScene&)> dismiss;
};

// The Christmas section: a live preview on the studio's demonstration scene, Christmas mode, the
// Santa, delivery and reward commands, the vehicle on a chosen window, the Dock and screen-bottom
// snow, the visitors and the desktop's answer. Every command plays in the preview and goes to the
// desktop; the present and vehicle rows follow the desktop by polling.
class ChristmasSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int previewHeight = 169;
    static constexpr int statusPollMs = 250;
    // Window names longer than this many characters are cut before display.
    static constexpr int popoverNameWidth = 320;

    static QString defaultMessage() {
        return QStringLiteral("Open Christmas Settings from the tray menu with the window you want in front.");
    }

    // All four objects must outlive the section.
    ChristmasSection(Preferences& preferences, SettingsState& state, StudioSession& studio,
                     ChristmasCallbacks callbacks, VisitorControls visitors, std::function<bool()> reduceMotion,
                     QWidget* parent = nullptr);
    ~ChristmasSection() override;

    PreviewSurface* preview() const { return preview_; }
    QWidget* windowChoices() const { return choices_; }
    // Reads the desktop's statuses and Reduce Motion again and rebuilds the rows that follow them.
    void refresh();

    // A title made safe for a button: ampersands shown as themselves.
    static QString literalButtonText(const QString& text);

protected:
    void hideEvent(QHideEvent*) override;
    void showEvent(QShowEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void perform(const ChristmasAction& action);
    void sync();
    void showChoices(bool show);
    void updateWindowLabel();
    QPushButton* commandButton(const QString& title, const ChristmasAction& action);

    Preferences& preferences_;
    SettingsState& state_;
    StudioSession& studio_;
    ChristmasCallbacks callbacks_;
    VisitorControls visitors_;
    std::function<bool()> reduceMotion_;
    bool reduceMotionOn_ = false;
    DeliveryStatus delivery_;
    std::vector<ChristmasReward> menuRewards_;
    VehicleStatus vehicle_;
    QString windowName_;

    PreviewSurface* preview_ = nullptr;
    SwitchToggle* christmas_ = nullptr;
    QWidget* block_ = nullptr;
    QPushButton* santa_ = nullptr;
    QCheckBox* flybys_ = nullptr;
    QPushButton* open_ = nullptr;
    QToolButton* saved_ = nullptr;
    QWidget* rewardRow_ = nullptr;
    QLabel* rewardName_ = nullptr;
    QWidget* vehicleRows_ = nullptr;
    QLabel* windowLabel_ = nullptr;
    QPushButton* pick_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* vehicleMessage_ = nullptr;
    QPushButton* reset_ = nullptr;
    QCheckBox* dockSnow_ = nullptr;
    QWidget* dockHint_ = nullptr;
    QCheckBox* bottomSnow_ = nullptr;
    QWidget* visitorRow_ = nullptr;
    QLabel* motionCaption_ = nullptr;
    QLabel* message_ = nullptr;
    QFrame* choices_ = nullptr;
    QVBoxLayout* choiceList_ = nullptr;
    QTimer poll_;
    std::vector<Connection> connections_;
};

}  // namespace quill
