#pragma once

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

namespace quill {

class DeliveryRows;
class Preferences;
class PreviewSurface;
class SettingsState;
class SnowScene;
class StudioSession;
class VehicleRows;
template <class T>
class PolledValue;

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
// desktop. Each row follows what it shows; the rows that show the desktop's statuses or Reduce
// Motion read them again while they are on screen.
class ChristmasSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int previewHeight = 169;
    static constexpr int statusPollMs = 250;

    static QString defaultMessage() {
        return QStringLiteral("Open Christmas Settings from the tray menu with the window you want in front.");
    }

    // All four objects must outlive the section.
    ChristmasSection(Preferences& preferences, SettingsState& state, StudioSession& studio,
                     ChristmasCallbacks callbacks, VisitorControls visitors, std::function<bool()> reduceMotion,
                     QWidget* parent = nullptr);
    ~ChristmasSection() override;

    PreviewSurface* preview() const { return preview_; }
    QWidget* windowChoices() const;
    // Reads the desktop's statuses and Reduce Motion again and updates the rows that follow them.
    void refresh();

    // A title made safe for a button: ampersands shown as themselves.
    static QString literalButtonText(const QString& text);

protected:
    void hideEvent(QHideEvent*) override;

private:
    void perform(const ChristmasAction& action);

    SettingsState& state_;
    std::function<void(const ChristmasAction&)> performChristmas_;
    PolledValue<bool>* reduceMotion_ = nullptr;
    PreviewSurface* preview_ = nullptr;
    DeliveryRows* delivery_ = nullptr;
    VehicleRows* vehicle_ = nullptr;
    std::vector<Connection> connections_;
};

}  // namespace quill
