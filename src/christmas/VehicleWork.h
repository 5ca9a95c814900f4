#pragma once

#include <optional>
#include <vector>

#include "christmas/ChristmasVehicle.h"
#include "snow/Powder.h"
#include "snow/PowderSpill.h"

namespace quill {

// The decisions a vehicle takes when a work step is over, and the operations that move snow
// between the cells of its bed. Each works on a copy of the vehicle and of its bed that the
// caller stores back; snow only ever moves between the bed, the bucket and a spill.
namespace VehicleWork {

// Chooses the next operation once the current one is over. A spill that should fall from the
// ledge replaces `spill`.
void advance(ChristmasVehicle& v, Powder& bed, const std::vector<double>& obstacles, bool animated, bool canSpill,
             std::optional<PowderSpill>& spill);
// Where to go after a dig cycle.
void afterExcavation(ChristmasVehicle& v, const Powder& bed, const std::vector<double>& obstacles);
// One cell by hand; the plow pushes the snow ahead of it.
void step(ChristmasVehicle& v, int direction, Powder& bed, const std::vector<double>& obstacles);
// Fills an empty bucket from the cells ahead.
void scoop(ChristmasVehicle& v, Powder& bed, const std::vector<double>& obstacles, bool automatic);
// Empties the bucket by hand into the cells ahead; what finds no room stays in the bucket.
void dump(ChristmasVehicle& v, Powder& bed, const std::vector<double>& obstacles);
// Puts up to `amount` into the exposed cells in order, never over their capacity. Cells outside
// the bed are skipped. Returns what was placed.
double deposit(double amount, const std::vector<int>& cells, Powder& bed);

}  // namespace VehicleWork

}  // namespace quill
