#pragma once

#include <cstdint>
#include <string>

namespace quill {

// One window a vehicle can work on, as the Settings window lists it.
struct VehicleWindow {
    // The ledge id the vehicle commands take as their target.
    std::uint32_t id = 0;
    std::string name;

    bool operator==(const VehicleWindow&) const = default;
};

}  // namespace quill
