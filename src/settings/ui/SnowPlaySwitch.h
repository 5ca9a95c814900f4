#pragma once

#include <functional>
#include <vector>

#include "platform/core/Observable.h"
#include "settings/ui/SwitchToggle.h"

namespace quill {

class SettingsState;

// The Snow Play switch: it asks the application, which may refuse, and shows what holds; usable
// while Snow Play can run.
class SnowPlaySwitch : public SwitchToggle {
    Q_OBJECT
public:
    // `state` must outlive the switch.
    SnowPlaySwitch(SettingsState& state, std::function<void(bool)> setSnowPlay, QWidget* parent = nullptr);

private:
    std::vector<Connection> connections_;
};

}  // namespace quill
