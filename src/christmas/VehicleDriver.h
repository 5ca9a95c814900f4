#pragma once

#include <map>
#include <optional>
#include <vector>

#include "christmas/ChristmasAction.h"
#include "christmas/ChristmasVehicle.h"
#include "snow/Powder.h"
#include "snow/PowderSpill.h"

namespace quill {

// The Christmas scene's vehicle: placing it on a window, keeping it there while the window
// moves, driving and timing its work, and removing it with its load given back. Works on the
// snow world's powder map passed in place for the length of each call. Main thread only.
class VehicleDriver {
public:
    using PowderMap = std::map<LedgeID, Powder>;

    const std::optional<ChristmasVehicle>& vehicle() const { return vehicle_; }
    VehicleStatus status() const { return vehicleStatus(vehicle_); }

    // Runs a vehicle action (move, automatic, scoop, dump, stop, resetVehicle) on the target
    // window and tells whether the scene's vehicle changed. Other actions do nothing.
    bool command(const ChristmasAction& action, std::optional<LedgeID> target, bool animated,
                 const std::vector<double>& obstacles, PowderMap& powder, const std::vector<Rect>& displays);

    // One step of dt seconds. `moving`: the user drags a window; `canSpill`: the snow world
    // takes another clump of powder.
    void advance(double dt, bool animated, const std::vector<double>& obstacles, PowderMap& powder, bool moving,
                 bool canSpill, const std::vector<Rect>& displays);

    // Removes the vehicle; the bucket load goes back onto its ledge around the pickup cell.
    void stop(PowderMap& powder);

    // The clump the vehicle pushed or tipped off its ledge, once.
    std::optional<PowderSpill> takeSpill();

    bool operator==(const VehicleDriver&) const = default;

    // Keeps the vehicle on its window; false when it cannot work now.
    static bool refresh(ChristmasVehicle& v, const Powder& bed, const std::vector<double>& obstacles);
    static void updatePresentation(ChristmasVehicle& v, const Powder& bed, const std::vector<Rect>& displays);

private:
    bool run(const ChristmasAction& action, LedgeID target, bool animated, const std::vector<double>& obstacles,
             PowderMap& powder, const std::vector<Rect>& displays);
    bool place(ChristmasTool tool, LedgeID target, bool descending, const std::vector<double>& obstacles,
               PowderMap& powder);
    void resetVehicle(bool animated, const std::vector<double>& obstacles, PowderMap& powder,
                      const std::vector<Rect>& displays);
    // Drives toward the cell; the plow's blade clears what it passes.
    void move(ChristmasVehicle& v, Powder& bed, double dt, bool animated, bool still, bool sameFacing,
              const std::vector<double>& obstacles, bool canSpill, const std::vector<Rect>& displays);

    std::optional<ChristmasVehicle> vehicle_;
    std::optional<PowderSpill> spill_;
};

}  // namespace quill
