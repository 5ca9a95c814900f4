#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "christmas/ChristmasAction.h"
#include "christmas/ChristmasDelivery.h"
#include "christmas/ChristmasReward.h"
#include "christmas/DeliveryStatus.h"
#include "christmas/SantaFlight.h"
#include "christmas/VehicleDriver.h"
#include "platform/core/Geometry.h"
#include "platform/core/UserDefaults.h"
#include "snow/SnowOptions.h"

namespace quill {

// The Christmas state of one snow world: Santa's flight, the deliveries of a light string and a
// present per display, and the memory of the rewards opened presents have yielded. A value held
// by its snow world and changed in place; commands that cannot act change nothing and report
// nothing (the desktop stage words the refusals). Main thread only.
class ChristmasScene {
public:
    // Seconds of counted time between occasional flybys.
    static constexpr double flybyInterval = 900;

    static constexpr std::string_view rewardsKey = "snow-delivery-rewards";
    static constexpr std::string_view openedKey = "snow-deliveries-opened";

    const std::optional<SantaFlight>& flight() const { return flight_; }
    // Oldest first.
    const std::vector<ChristmasDelivery>& deliveries() const { return deliveries_; }
    bool savesRewards() const { return rewardStore_ != nullptr; }
    // Presents opened while rewards are not saved.
    int openedCount() const { return openedCount_; }
    const std::vector<ChristmasReward>& unlocked() const { return unlocked_; }
    double flybyClock() const { return flybyClock_; }

    DeliveryStatus deliveryStatus() const;

    // Runs one command on the display (optional: openPresent then looks at every display) and
    // tells whether it acted. Vehicle commands act once the scene has a vehicle.
    bool command(const ChristmasAction& action, std::optional<Rect> display, bool animated);
    // The same with the vehicle's world: the vehicle actions work on the target window's bed in
    // `powder`, keeping clear of the obstacles (x positions on that window).
    bool command(const ChristmasAction& action, std::optional<LedgeID> target, std::optional<Rect> display,
                 bool animated, const std::vector<double>& obstacles, std::map<LedgeID, Powder>& powder,
                 const std::vector<Rect>& displays);

    const std::optional<ChristmasVehicle>& vehicle() const { return vehicles_.vehicle(); }
    VehicleStatus vehicleStatus() const { return vehicles_.status(); }
    // The vehicle's part of a step, after the deliveries and the flight. `obstacles` lie on the
    // vehicle's window; `canSpill`: the snow world takes another clump.
    void advanceVehicle(double step, bool animated, const std::vector<double>& obstacles,
                        std::map<LedgeID, Powder>& powder, bool moving, bool canSpill,
                        const std::vector<Rect>& displays);
    // Removes the vehicle and gives its load back to its ledge.
    void stopVehicle(std::map<LedgeID, Powder>& powder) { vehicles_.stop(powder); }
    // The clump the vehicle last pushed or tipped off its ledge, once.
    std::optional<PowderSpill> takeSpill() { return vehicles_.takeSpill(); }

    // One simulation step of the deliveries and the flight; nothing unless Christmas mode is on.
    // `display` is where an occasional flyby goes. A step that is negative or not finite is no
    // time at all.
    void advance(double step, const SnowOptions& options, bool animated, std::optional<Rect> display);

    // Starts a flight over the rectangle when animated, none is flying and it is not empty.
    bool fly(const Rect& display, bool animated);

    // Christmas mode off: the flight ends, deliveries younger than lightsReady go and the others
    // are settled at once; the reward memory stays.
    void reset();

    // The displays changed: deliveries and a flight over displays not in the list end.
    void keepDeliveries(const std::vector<Rect>& displays);

    // After a start, for a display that holds a delivered gift decoration: its delivery shows an
    // unopened present again; without one, a settled delivery with the present is added.
    void restorePresent(const Rect& display);

    // Keeps the rewards in `store` from now on and loads the unlocked ones from it. `store` must
    // outlive the scene and its copies. Unknown names are skipped and repeats dropped; writing the
    // list puts whatever it holds besides known names back after them.
    void enableRewardSaving(UserDefaults& store);

    bool operator==(const ChristmasScene&) const = default;

private:
    bool useReward(ChristmasReward reward, std::optional<Rect> display);
    bool deliver(std::optional<Rect> display, bool animated);
    bool openPresent(std::optional<Rect> display);
    // The last delivery with a revealed reward, or none.
    ChristmasDelivery* lastRevealed();
    ChristmasReward nextReward() const;
    void recordOpened(ChristmasReward reward);

    std::optional<SantaFlight> flight_;
    std::vector<ChristmasDelivery> deliveries_;
    UserDefaults* rewardStore_ = nullptr;
    int openedCount_ = 0;
    std::vector<ChristmasReward> unlocked_;
    double flybyClock_ = 0;
    VehicleDriver vehicles_;
};

}  // namespace quill
