/*
 * Keeps the deliveries, Santa's flight and the reward memory, changed at once by commands and then
 * aged by advance. A delivery gains its present when its age crosses landed, openPresent turns
 * that present into a revealed reward, and placeReward or saveReward clears the reveal so that
 * another present can be opened. Deliveries are found by their exact display rectangle and new
 * ones go to the back, so searches from the end meet the newest first. With a reward store set,
 * the turn order and the unlocked names are kept there; without one, openedCount_ carries the
 * order.
 */
#include "christmas/ChristmasScene.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quill {

namespace {

// Once this is true the caller may dereference the display.
bool usable(const std::optional<Rect>& display) { return display && display->isFinite() && !display->isEmpty(); }

// The stored reward list element by element: a lone value (a name written by hand, say) counts as
// a list of one, and null as nothing.
std::vector<nlohmann::json> storedRewardEntries(const UserDefaults& store) {
    auto stored = store.value(std::string(ChristmasScene::rewardsKey));
    if (!stored || stored->is_null()) return {};
    if (!stored->is_array()) return {std::move(*stored)};
    return std::move(stored->get_ref<nlohmann::json::array_t&>());
}

std::optional<ChristmasReward> knownReward(const nlohmann::json& entry) {
    // The type is checked first because get_ref throws when the entry is not a string.
    if (!entry.is_string()) return std::nullopt;
    return christmasRewardFromRaw(entry.get_ref<const std::string&>());
}

}  // namespace

DeliveryStatus ChristmasScene::deliveryStatus() const {
    DeliveryStatus status;
    status.canOpen = std::ranges::any_of(deliveries_, &ChristmasDelivery::hasPresent);
    // Searches in the same direction as lastRevealed, so the reward reported is the one
    // placeReward or saveReward will act on.
    for (auto it = deliveries_.rbegin(); it != deliveries_.rend(); ++it) {
        if (it->revealed) {
            status.reward = it->revealed;
            break;
        }
    }
    status.unlocked = unlocked_;
    return status;
}

bool ChristmasScene::command(const ChristmasAction& action, std::optional<Rect> display, bool animated) {
    switch (action.kind()) {
        case ChristmasAction::Kind::useReward:
            // The reward is present here, since an action of this kind can be built only from one.
            return useReward(*action.reward(), display);
        case ChristmasAction::Kind::santa:
            return display && fly(*display, animated);
        case ChristmasAction::Kind::delivery:
            return deliver(display, animated);
        case ChristmasAction::Kind::openPresent:
            return openPresent(display);
        case ChristmasAction::Kind::placeReward:
            if (ChristmasDelivery* d = lastRevealed()) {
                d->placed = d->revealed;
                d->revealed = std::nullopt;
                return true;
            }
            return false;
        case ChristmasAction::Kind::saveReward:
            // The reward stays unlocked for a later useReward.
            if (ChristmasDelivery* d = lastRevealed()) {
                d->revealed = std::nullopt;
                return true;
            }
            return false;
        case ChristmasAction::Kind::move:
        case ChristmasAction::Kind::automatic:
        case ChristmasAction::Kind::scoop:
        case ChristmasAction::Kind::dump:
        case ChristmasAction::Kind::stop:
        case ChristmasAction::Kind::resetVehicle:
            // These kinds need the powder and obstacles that the longer overload receives, so here
            // they do nothing.
            return false;
    }
    return false;
}

bool ChristmasScene::command(const ChristmasAction& action, std::optional<LedgeID> target, std::optional<Rect> display,
                             bool animated, const std::vector<double>& obstacles, std::map<LedgeID, Powder>& powder,
                             const std::vector<Rect>& displays) {
    switch (action.kind()) {
        case ChristmasAction::Kind::move:
        case ChristmasAction::Kind::automatic:
        case ChristmasAction::Kind::scoop:
        case ChristmasAction::Kind::dump:
        case ChristmasAction::Kind::stop:
        case ChristmasAction::Kind::resetVehicle:
            return vehicles_.command(action, target, animated, obstacles, powder, displays);
        default:
            // Kinds without a vehicle fall through to the short overload, so a caller that has the
            // powder can send every kind this way.
            return command(action, display, animated);
    }
}

void ChristmasScene::advanceVehicle(double step, bool animated, const std::vector<double>& obstacles,
                                    std::map<LedgeID, Powder>& powder, bool moving, bool canSpill,
                                    const std::vector<Rect>& displays) {
    vehicles_.advance(step, animated, obstacles, powder, moving, canSpill, displays);
}

bool ChristmasScene::useReward(ChristmasReward reward, std::optional<Rect> display) {
    if (std::ranges::find(unlocked_, reward) == unlocked_.end() || !usable(display)) return false;
    auto it = std::ranges::find(deliveries_, *display, &ChristmasDelivery::display);
    if (it != deliveries_.end()) {
        it->placed = reward;
        return true;
    }
    // A display without a delivery gets one at its final age and without lights, so placing a
    // reward does not replay a toss.
    ChristmasDelivery settled = ChristmasDelivery::settled(*display);
    settled.placed = reward;
    deliveries_.push_back(settled);
    return true;
}

bool ChristmasScene::deliver(std::optional<Rect> display, bool animated) {
    if (!usable(display)) return false;
    // Refused before anything changes: fly would turn down a second flight, and the new delivery
    // would then age without its sleigh.
    if (animated && flight_) return false;
    const auto old = std::ranges::find(deliveries_, *display, &ChristmasDelivery::display);
    const bool hasOld = old != deliveries_.end();

    ChristmasDelivery next;
    next.display = *display;
    if (hasOld) {
        next.revealed = old->revealed;
        next.placed = old->placed;
    }
    if (animated) {
        next.age = 0;
        // A present still unopened stays in view during the new flight; otherwise advance adds one
        // at landing.
        next.hasPresent = hasOld && old->hasPresent;
    } else {
        // Starting exactly at landed means advance will not see the age cross it, so the present
        // has to be decided here.
        next.age = ChristmasDelivery::landed;
        // A revealed reward still waits on the display: no new present until it is settled.
        next.hasPresent = hasOld && old->revealed ? old->hasPresent : true;
    }
    // This invalidates old, so everything taken from the earlier delivery must be read before it.
    std::erase_if(deliveries_, [&](const ChristmasDelivery& d) { return d.display == *display; });
    deliveries_.push_back(next);
    if (animated) fly(*display, animated);
    return true;
}

bool ChristmasScene::openPresent(std::optional<Rect> display) {
    // One reveal at a time across all displays, so a second reward cannot hide the first before it
    // is placed or saved.
    if (deliveryStatus().reward) return false;
    auto it = std::find_if(deliveries_.rbegin(), deliveries_.rend(), [&](const ChristmasDelivery& d) {
        return d.hasPresent && (!display || d.display == *display);
    });
    if (it == deliveries_.rend()) return false;
    const ChristmasReward reward = nextReward();
    it->hasPresent = false;
    it->revealed = reward;
    // Comes before recordOpened, which writes unlocked_ to the store.
    if (std::ranges::find(unlocked_, reward) == unlocked_.end()) unlocked_.push_back(reward);
    recordOpened(reward);
    return true;
}

ChristmasReward ChristmasScene::nextReward() const {
    const std::int64_t n = rewardStore_ ? rewardStore_->integerValue(std::string(openedKey)).value_or(0) : openedCount_;
    // The remainder of a negative number is negative in C++ and would become a huge index, so a
    // stored value below zero counts as zero. A stored 5 gives 5 % 3 = 2, the snow globe.
    const auto k = static_cast<std::size_t>(std::max<std::int64_t>(n, 0) % 3);
    return allChristmasRewards[k];
}

void ChristmasScene::recordOpened(ChristmasReward reward) {
    if (!rewardStore_) {
        ++openedCount_;
        return;
    }
    const auto k =
        static_cast<std::int64_t>(std::ranges::find(allChristmasRewards, reward) - allChristmasRewards.begin());
    // Stores the position of the next reward rather than a running count: after goldenStar, at
    // index 1, it writes 2, and after snowGlobe it wraps to 0.
    rewardStore_->setInteger(std::string(openedKey), (k + 1) % 3);
    // What this version cannot read (a newer version's rewards, anything written by hand) follows
    // the known names unchanged, so writing the list never loses it.
    nlohmann::json names = nlohmann::json::array();
    for (ChristmasReward r : unlocked_) names.push_back(rawValue(r));
    for (nlohmann::json& entry : storedRewardEntries(*rewardStore_)) {
        if (!knownReward(entry)) names.push_back(std::move(entry));
    }
    rewardStore_->setValue(std::string(rewardsKey), std::move(names));
}

// The pointer leads into deliveries_, so it must be used before the vector gains or loses an
// element.
ChristmasDelivery* ChristmasScene::lastRevealed() {
    for (auto it = deliveries_.rbegin(); it != deliveries_.rend(); ++it) {
        if (it->revealed) return &*it;
    }
    return nullptr;
}

bool ChristmasScene::fly(const Rect& display, bool animated) {
    if (!animated || flight_ || !usable(display)) return false;
    flight_ = SantaFlight{.display = display};
    // Deliveries and the santa command also start their flights here, so each of them restarts the
    // wait for the next occasional flyby.
    flybyClock_ = 0;
    return true;
}

void ChristmasScene::advance(double step, const SnowOptions& options, bool animated, std::optional<Rect> display) {
    if (!options.christmas) return;
    // A bad step counts as zero instead of returning early, so switching animation off still ends
    // the flight and settles the deliveries below.
    if (!(std::isfinite(step) && step >= 0)) step = 0;
    if (!animated) flight_ = std::nullopt;

    for (ChristmasDelivery& d : deliveries_) {
        if (!(d.age < ChristmasDelivery::settledAge)) continue;
        const double age =
            animated ? std::min(d.age + step, ChristmasDelivery::settledAge) : ChristmasDelivery::settledAge;
        // Compares the old age with the new one, so the present appears on the one step that
        // crosses landed: from 6.85 a step of 0.1 reaches 6.95 and sets it. Later steps leave an
        // opened present gone. A jump straight to settledAge crosses too, and a reward carried
        // over and still revealed holds the present back.
        if (d.age < ChristmasDelivery::landed && age >= ChristmasDelivery::landed && !d.revealed) d.hasPresent = true;
        d.age = age;
    }

    if (flight_) {
        flight_->age += step;
        if (flight_->age >= SantaFlight::duration) flight_ = std::nullopt;
    } else if (options.occasionalSanta && animated) {
        flybyClock_ += step;
        // Without a usable display the clock keeps counting; the flight starts once there is one.
        if (flybyClock_ >= flybyInterval && usable(display)) fly(*display, animated);
    }
}

void ChristmasScene::reset() {
    flight_ = std::nullopt;
    std::erase_if(deliveries_, [](const ChristmasDelivery& d) { return d.age < ChristmasDelivery::lightsReady; });
    // The age jumps past landed without the check in advance, so a delivery still in progress
    // gains no present here.
    for (ChristmasDelivery& d : deliveries_) d.age = ChristmasDelivery::settledAge;
    flybyClock_ = 0;
}

void ChristmasScene::keepDeliveries(const std::vector<Rect>& displays) {
    // Matching is exact, so a display that moved or changed size counts as gone, and an empty list
    // ends everything.
    const auto listed = [&](const Rect& r) { return std::ranges::find(displays, r) != displays.end(); };
    std::erase_if(deliveries_, [&](const ChristmasDelivery& d) { return !listed(d.display); });
    if (flight_ && !listed(flight_->display)) flight_ = std::nullopt;
}

void ChristmasScene::restorePresent(const Rect& display) {
    // A display keeps one delivery: one already there gets the present back rather than a second
    // delivery beside it, whose settled age would place the booked light string at once.
    const auto it = std::ranges::find(deliveries_, display, &ChristmasDelivery::display);
    if (it != deliveries_.end()) {
        it->hasPresent = true;
        return;
    }
    ChristmasDelivery settled = ChristmasDelivery::settled(display);
    // advance skips a delivery at settledAge, so the present must be set by hand.
    settled.hasPresent = true;
    deliveries_.push_back(settled);
}

void ChristmasScene::enableRewardSaving(UserDefaults& store) {
    rewardStore_ = &store;
    // The store replaces what was unlocked in memory, and from here on nextReward reads the stored
    // position instead of openedCount_.
    unlocked_.clear();
    for (const nlohmann::json& entry : storedRewardEntries(store)) {
        const auto reward = knownReward(entry);
        if (reward && std::ranges::find(unlocked_, *reward) == unlocked_.end()) unlocked_.push_back(*reward);
    }
}

}  // namespace quill
