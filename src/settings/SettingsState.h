#pragma once

#include <optional>
#include <string>
#include <vector>

#include "christmas/ChristmasCommand.h"
#include "christmas/VehicleWindow.h"
#include "platform/core/Observable.h"
#include "settings/PreviewReplay.h"
#include "settings/SettingsTab.h"

namespace quill {

// State shared by the Settings window and the application controller for the whole run. Every
// property notifies its observers on each write, and `changed` fires after any of them is written,
// whether or not the value differs.
class SettingsState {
public:
    SettingsState();
    SettingsState(const SettingsState&) = delete;
    SettingsState& operator=(const SettingsState&) = delete;

    // Set by the controller before every showing of the window.
    Property<SettingsTab> tab{SettingsTab::snow};
    // The last replay requested in the Snow section; never reset.
    Property<std::optional<PreviewReplay>> replay;
    // Snow Play is on; true only while canPlay is (the controller keeps that).
    Property<bool> snowPlay{false};
    Property<bool> canPlay{false};
    // The desktop effect runs: effects shown and not paused.
    Property<bool> desktopRunning{false};
    Property<bool> showWindowChoices{false};
    // The last Christmas command; the Christmas preview plays each new one.
    Property<std::optional<ChristmasCommand>> christmasCommand;
    // The windows offered by the target-window picker, as read when it opened.
    Property<std::vector<VehicleWindow>> windowChoices;
    // The line under the Christmas controls.
    Property<std::optional<std::string>> christmasMessage;
    // The visible Dock was located.
    Property<bool> dockVisible{false};
    // A problem with the stored settings file, as one sentence; empty while there is none.
    Property<std::string> storageNotice;

    Signal<> changed;

private:
    std::vector<Connection> forwarding_;
};

}  // namespace quill
