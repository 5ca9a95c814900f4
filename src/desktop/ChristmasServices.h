#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "christmas/ChristmasAction.h"
#include "christmas/DeliveryStatus.h"
#include "christmas/VehicleStatus.h"
#include "christmas/VehicleWindow.h"
#include "desktop/WindowListEntry.h"
#include "platform/core/Geometry.h"
#include "platform/core/UserDefaults.h"
#include "snow/Ledge.h"
#include "snow/SnowScene.h"

namespace quill {

// The desktop's Christmas services for the Settings window: running a command on the desktop
// world with the checks that word its refusals, the windows a vehicle can work on and the chosen
// one, the delivery and vehicle status, and the opt-in to Dock detection. Main thread only.
class ChristmasServices {
public:
    // What the services need of the desktop stage. Empty members count as "no": not running, no
    // display under the pointer, Reduce Motion off, an unreadable window list, no vehicle.
    struct Host {
        // Effects on, not paused, not asleep.
        std::function<bool()> running;
        std::function<std::optional<Rect>()> displayUnderPointer;
        std::function<bool()> reduceMotion;
        // The on-screen window list, read now.
        std::function<std::optional<std::vector<WindowListEntry>>()> readWindowList;
        // The ledges of a list, this process's windows left out.
        std::function<std::optional<std::vector<Ledge>>(const std::optional<std::vector<WindowListEntry>>&)> ledgesOf;
        // The ledge the world's vehicle works on, when it has one, and its status.
        std::function<std::optional<LedgeID>()> vehicleLedge;
        std::function<VehicleStatus()> vehicleStatus;
        // Runs a command in the world; the world's own playChristmas when empty.
        std::function<bool(const ChristmasAction&, std::optional<LedgeID>, std::optional<Rect>)> play;
        // The reserved screen strip may stand in for the Dock from now on.
        std::function<void()> optInToDockDetection;
    };

    static constexpr double workingWidth = 54;
    static constexpr double snowyLevel = 0.7;
    // Longest window title shown, in characters.
    static constexpr std::size_t titleLimit = 120;
    static constexpr const char* kDockOptInKey = "snow-dock-ax-opt-in";

    static constexpr const char* resumeText = "Resume snow to use Christmas effects on the desktop.";
    static constexpr const char* deliveryRoomText = "Remove decorations to make room for Santa’s lights and present.";
    static constexpr const char* rewardRoomText = "Remove a decoration before placing this reward.";
    static constexpr const char* targetText =
        "Open Christmas Settings from the tray menu with a snowy window in front.";

    // `scene` and `defaults` must outlive the services.
    ChristmasServices(SnowScene& scene, UserDefaults& defaults, Host host);

    // Nothing when the command ran on the desktop, else the sentence to show.
    std::optional<std::string> performChristmas(const ChristmasAction& action);

    std::vector<VehicleWindow> vehicleWindows() const;
    const std::optional<VehicleWindow>& selectedVehicleWindow() const { return selected_; }
    const std::optional<LedgeID>& christmasTarget() const { return target_; }
    // Choosing another window than the current one (or none after one) stops the vehicle.
    void selectVehicleWindow(const std::optional<VehicleWindow>& window);
    // Settings opened over another application: its snowiest listed window becomes the target,
    // unless a vehicle is at work.
    void captureChristmasTarget();

    DeliveryStatus deliveryStatus() const { return scene_.christmas().deliveryStatus(); }
    VehicleStatus vehicleStatus() const { return host_.vehicleStatus ? host_.vehicleStatus() : VehicleStatus{}; }

    void requestDockDetection();

    // A title from another program as one safe line: valid text without control characters, at
    // most titleLimit characters.
    static std::string cleanTitle(const std::string& title);

private:
    std::optional<std::string> checkRoom(const ChristmasAction& action) const;
    bool play(const ChristmasAction& action, std::optional<LedgeID> target, std::optional<Rect> display);
    std::string droppedText(const ChristmasAction& action, std::optional<Rect> display, bool reduceMotion) const;

    SnowScene& scene_;
    UserDefaults& defaults_;
    Host host_;
    std::optional<LedgeID> target_;
    std::optional<VehicleWindow> selected_;
};

}  // namespace quill
