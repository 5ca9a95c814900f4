#pragma once

#include <string>

namespace quill {

// The vehicle's status line and flags the Settings window shows. The default value is the status
// without a vehicle; a working vehicle derives its own.
struct VehicleStatus {
    std::string message = "Ready";
    // A vehicle exists.
    bool running = false;
    // The vehicle is obscured or blocked: the states in which a reset is offered.
    bool canReset = false;

    bool operator==(const VehicleStatus&) const = default;
};

}  // namespace quill
