/*
 * Carries out Christmas actions on the snow scene and keeps the matching desktop decorations in
 * step with them. A delivery goes through playChristmas, which books its display with
 * bookDelivery; syncDeliveries later turns that booking into a string of lights and a gift as the
 * delivery ages. Bookings live in two pending lists and two reserved lists: pending means a
 * decoration is still to come, reserved means a slot is held for it. stopChristmas gives held
 * slots back and empties all four lists. Displays are matched by equal rectangles and then turned
 * into indexes into displays_.
 */
#include <algorithm>
#include <cmath>

#include "decorations/DecorationGeometry.h"
#include "snow/SnowScene.h"

namespace quill {

namespace {

bool holds(const std::vector<Rect>& list, const Rect& r) { return std::ranges::find(list, r) != list.end(); }

void removeAll(std::vector<Rect>& list, const Rect& r) { std::erase(list, r); }

DecorationKind decorationKind(ChristmasReward reward) {
    switch (reward) {
        // The kit maps to a hat, not to a snowman decoration; the other two rewards map to the
        // decoration of the same sort.
        case ChristmasReward::snowmanKit:
            return DecorationKind::santaHat;
        case ChristmasReward::goldenStar:
            return DecorationKind::star;
        case ChristmasReward::snowGlobe:
            return DecorationKind::snowGlobe;
    }
    // Reached just for a value outside the enumerators, since each case above returns.
    return DecorationKind::star;
}

}  // namespace

void SnowScene::enableDesktopRewards(UserDefaults& store) { christmas_.enableRewardSaving(store); }

// Compares whole rectangles for equality, so a display that moved or changed size is not found.
// The index holds until setDisplays rebuilds displays_.
std::optional<int> SnowScene::displayIndexOf(const Rect& display) const {
    const auto it = std::ranges::find(displays_, display);
    if (it == displays_.end()) return std::nullopt;
    return static_cast<int>(it - displays_.begin());
}

// True for a decoration that came with a delivery, not for one of the same kind that lacks the
// delivered mark.
bool SnowScene::isDelivered(const DecorationItem& item, DecorationKind kind, int display) const {
    return item.delivered && item.kind == kind &&
           decorations_.displayIndex(item, static_cast<int>(displays_.size())) == display;
}

// The ids are gathered first and removed in a second loop, so the item list is not changed while
// it is being walked.
void SnowScene::removeDelivered(DecorationKind kind, int display) {
    std::vector<Uuid> ids;
    for (const DecorationItem& item : decorations_.items()) {
        if (isDelivered(item, kind, display)) ids.push_back(item.id);
    }
    for (const Uuid& id : ids) decorations_.remove(id);
}

// Checks come first, then the decoration changes, and the command to christmas_ last. False means
// the action was refused, either here or by that command.
bool SnowScene::playChristmas(const ChristmasAction& action, std::optional<LedgeID> target,
                              std::optional<Rect> display) {
    if (!options_.christmas) return false;
    const ChristmasAction::Kind kind = action.kind();

    // A delivery without a display skips the booking and goes straight to the command.
    if (kind == ChristmasAction::Kind::delivery && display && !bookDelivery(*display)) return false;

    if (kind == ChristmasAction::Kind::openPresent) {
        // While a reward is still waiting in the delivery status, no further present can be
        // opened.
        if (christmas_.deliveryStatus().reward) return false;
        // The gift decoration stands for the unopened present that is about to be opened.
        const auto& deliveries = christmas_.deliveries();
        // Searches from the back, so the last listed delivery with a present wins; a given display
        // narrows the search to that display.
        const auto it = std::find_if(deliveries.rbegin(), deliveries.rend(), [&](const ChristmasDelivery& d) {
            return d.hasPresent && (!display || d.display == *display);
        });
        if (it != deliveries.rend()) {
            if (const auto i = displayIndexOf(it->display)) removeDelivered(DecorationKind::gift, *i);
        }
    }

    // A reward is recorded as placed only together with its decoration, and a decoration is
    // placed only for a reward the scene will record.
    std::optional<ChristmasReward> reward;
    std::optional<Rect> rewardDisplay = display;
    if (kind == ChristmasAction::Kind::useReward) {
        reward = action.reward();
        // A reward that has not been unlocked is refused before anything is placed.
        if (std::ranges::find(christmas_.unlocked(), *reward) == christmas_.unlocked().end()) {
            return false;
        }
    } else if (kind == ChristmasAction::Kind::placeReward) {
        // The display passed by the caller is not used here: the reward goes to the display of the
        // last listed delivery that has revealed one. With no such delivery, rewardDisplay is
        // empty and the placement below returns false.
        reward = christmas_.deliveryStatus().reward;
        const auto& deliveries = christmas_.deliveries();
        const auto it = std::find_if(deliveries.rbegin(), deliveries.rend(),
                                     [](const ChristmasDelivery& d) { return d.revealed.has_value(); });
        rewardDisplay = it == deliveries.rend() ? std::nullopt : std::optional(it->display);
    }
    if (reward) {
        // Without a display that is in displays_ there is nowhere to put the reward, so the action
        // fails before the command runs.
        const std::optional<int> i = rewardDisplay ? displayIndexOf(*rewardDisplay) : std::nullopt;
        if (!i || !decorations_.place(decorationKind(*reward), *i, std::nullopt, displays_)) return false;
    }

    return christmas_.command(action, target, display, allowsDecorativeMotion_, christmasObstacles(target), powder_,
                              displays_);
}

// Every refusal comes before the first list is changed, so a failed booking leaves nothing to
// undo. On success the display is pending for both lights and gift, but is listed as reserved just
// for what it lacks.
bool SnowScene::bookDelivery(const Rect& display) {
    // One pending half is enough to refuse, so a second delivery cannot be booked until
    // syncDeliveries has settled both lights and gift.
    if (holds(pendingDeliveryLights_, display) || holds(pendingDeliveryGifts_, display)) return false;
    // A display the world does not show could never see its decorations placed: nothing is booked.
    const std::optional<int> d = displayIndexOf(display);
    if (!d) return false;
    const auto& items = decorations_.items();
    // Delivered lights already on the display will be replaced and need no new slot. With lights
    // present and no gift, for example, 0 + 1 = 1 slot is reserved.
    const bool needsLights = std::ranges::none_of(
        items, [&](const DecorationItem& i) { return isDelivered(i, DecorationKind::lights, *d); });
    const bool needsGift =
        std::ranges::none_of(items, [&](const DecorationItem& i) { return isDelivered(i, DecorationKind::gift, *d); });
    // A flight blocks new bookings only while decorative motion is allowed.
    if (allowsDecorativeMotion_ && christmas_.flight()) return false;
    if (!decorations_.reserve(int(needsLights) + int(needsGift))) return false;
    if (needsLights) reservedLightDisplays_.push_back(display);
    if (needsGift) reservedGiftDisplays_.push_back(display);
    pendingDeliveryLights_.push_back(display);
    pendingDeliveryGifts_.push_back(display);
    return true;
}

// Works through the current deliveries and places what is due. The pending lists make this
// repeatable: once a display is taken off a list, later calls skip that half.
void SnowScene::syncDeliveries() {
    constexpr double lightsPlaced = ChristmasDelivery::lightsReady + 0.7;
    constexpr double giftPlaced = ChristmasDelivery::landed + 0.32;
    constexpr double lightsDrop = 68;
    constexpr double lightsShare = 0.84;
    constexpr double lightsSag = 26;

    const std::vector<ChristmasDelivery> deliveries = christmas_.deliveries();
    for (const ChristmasDelivery& delivery : deliveries) {
        const Rect& display = delivery.display;
        const std::optional<int> i = displayIndexOf(display);
        // A delivery whose display is not in displays_ has no index to place on.
        if (!i) continue;

        if (delivery.age >= lightsPlaced && holds(pendingDeliveryLights_, display)) {
            removeDelivered(DecorationKind::lights, *i);
            // The held slot is given back just before placing, so that the new string can take it.
            // Dropping the display from the reserved list keeps a retry from releasing the same
            // slot twice.
            if (holds(reservedLightDisplays_, display)) {
                decorations_.releaseReservation(1);
                removeAll(reservedLightDisplays_, display);
            }
            const Point anchor{display.midX(), display.minY() + lightsDrop};
            // When nothing can be placed the display stays pending and the next sub-step retries.
            if (const auto id = decorations_.place(DecorationKind::lights, *i, anchor, displays_)) {
                // On a display 1000 wide the string spans 840, unless maxSpan is smaller.
                const double span = std::min(lightsShare * display.width(), DecorationItem::maxSpan);
                decorations_.update(*id, [&](DecorationItem& item) {
                    item.delivered = true;
                    item.span = span;
                    item.sag = lightsSag;
                });
                removeAll(pendingDeliveryLights_, display);
            }
        }

        if (delivery.age >= giftPlaced && holds(pendingDeliveryGifts_, display)) {
            // Unlike the lights, a gift that is already there stays and no second one is added.
            const bool noGift = std::ranges::none_of(decorations_.items(), [&](const DecorationItem& item) {
                return isDelivered(item, DecorationKind::gift, *i);
            });
            if (holds(reservedGiftDisplays_, display)) {
                decorations_.releaseReservation(1);
                removeAll(reservedGiftDisplays_, display);
            }
            if (delivery.hasPresent && noGift) {
                // Uses the same landing point as deliveryLanding gives, and marks the item as
                // delivered so that opening the present can find and remove it.
                if (const auto id = decorations_.place(DecorationKind::gift, *i, deliveryLanding(display), displays_)) {
                    decorations_.update(*id, [](DecorationItem& item) { item.delivered = true; });
                }
            }
            // A present that cannot be placed is given up.
            removeAll(pendingDeliveryGifts_, display);
        }
    }
}

// Returns x positions on the ledge that count as obstacles: one for each complete snow stack and a
// row of points across each decoration. Without a ledge the list is empty.
std::vector<double> SnowScene::christmasObstacles(std::optional<LedgeID> ledge) const {
    std::vector<double> result;
    if (!ledge) return result;
    for (const SnowStack& stack : stacks_) {
        if (!stack.complete() || stack.ledge != *ledge) continue;
        const auto bed = powder_.find(stack.ledge);
        // A stack stores x relative to its ledge, so the left edge of the bed's frame is added. A
        // stack whose ledge has no bed is left out.
        if (bed != powder_.end()) result.push_back(bed->second.ledge.frame.minX() + stack.x);
    }
    const WindowFrames windows = windowFrames();
    for (const DecorationItem& item : decorations_.items()) {
        if (item.windowID != *ledge) continue;
        const std::optional<Point> anchor = decorations_.position(item, displays_, windows);
        if (!anchor) continue;
        const Rect box = DecorationArtwork::bounds(item, *anchor);
        const double w = box.width();
        // Rounding up keeps neighbouring points no more than obstacleSpacing apart, up to the
        // limit of 4096 steps: a width of 2.5 spacings gives 3 steps and 4 points, both edges
        // included. At least one step is needed, as the loop divides by steps.
        const int steps =
            std::max(static_cast<int>(clampToInteger(std::ceil(w / Vehicles::obstacleSpacing), 0, 4096)), 1);
        for (int k = 0; k <= steps; ++k) result.push_back(box.minX() + w * k / steps);
    }
    return result;
}

// Picks the spot for a present: near the right of the display on its screen bottom, or a fixed
// spot in the lower right when no visible span is wide enough.
Point SnowScene::deliveryLanding(const Rect& display) const {
    constexpr double narrowestSpan = 48;
    constexpr double spanInset = 20;
    constexpr double fromRight = 94;
    constexpr double fallbackShare = 0.17;
    constexpr double fallbackHeight = 88;

    // Only the first screen bottom that overlaps the display with some area counts: where two
    // displays touch, a present lands on its own display.
    const auto bottom =
        std::ranges::find_if(ledges_, [&](const Ledge& l) { return l.isScreenBottom && l.frame.intersects(display); });
    if (bottom != ledges_.end()) {
        // Goes through the spans from last to first and takes the first that is at least 48 wide.
        // That width leaves room for the inset of 20 on both sides.
        for (auto span = bottom->visible.rbegin(); span != bottom->visible.rend(); ++span) {
            if (span->upper - span->lower >= narrowestSpan) {
                // With display.maxX() at 1000, a span from 0 to 1000 gives 906, while a span from
                // 100 to 400 gives 380, because the point is held 20 inside the span.
                const double x =
                    std::min(std::max(span->lower + spanInset, display.maxX() - fromRight), span->upper - spanInset);
                return {x, bottom->frame.minY()};
            }
        }
    }
    // A display 400 wide puts the present 68 from the right edge; at 1000 wide the share would be
    // 170, so the limit of 94 applies.
    return {display.maxX() - std::min(fallbackShare * display.width(), fromRight), display.maxY() - fallbackHeight};
}

// Hides just one case: delivered lights on a display where a replacement string is pending and
// already thrown. Everything else is shown, including lights whose display index is missing or out
// of range.
bool SnowScene::showsDecorationDuringDelivery(const DecorationItem& item) const {
    if (!item.delivered || item.kind != DecorationKind::lights) return true;
    const std::optional<int> i = decorations_.displayIndex(item, static_cast<int>(displays_.size()));
    if (!i || *i < 0 || *i >= static_cast<int>(displays_.size())) return true;
    const Rect& display = displays_[*i];
    if (!holds(pendingDeliveryLights_, display)) return true;
    // From the throw of the new string until it is placed, the old one is not drawn.
    return std::ranges::none_of(christmas_.deliveries(), [&](const ChristmasDelivery& d) {
        return d.display == display && d.hasLights && d.age >= ChristmasDelivery::toss;
    });
}

// Tells christmas_ about gifts that are already among the decorations, so their presents can exist
// again. It needs displays_ to be filled first, since a gift whose anchor lies on no display is
// skipped.
void SnowScene::restoreDeliveredPresents() {
    if (!options_.christmas) return;
    for (const DecorationItem& item : decorations_.items()) {
        if (!item.delivered || item.kind != DecorationKind::gift) continue;
        // Positions are asked for with an empty set of window frames.
        const std::optional<Point> anchor = decorations_.position(item, displays_, {});
        if (!anchor) continue;
        const auto display = std::ranges::find_if(displays_, [&](const Rect& d) { return d.contains(*anchor); });
        if (display != displays_.end()) christmas_.restorePresent(*display);
    }
}

void SnowScene::stopChristmas() {
    // The count is taken from the reserved lists, so this must run before they are cleared;
    // otherwise the held slots would never be returned.
    decorations_.releaseReservation(static_cast<int>(reservedLightDisplays_.size() + reservedGiftDisplays_.size()));
    reservedLightDisplays_.clear();
    reservedGiftDisplays_.clear();
    pendingDeliveryLights_.clear();
    pendingDeliveryGifts_.clear();
    // The vehicle is stopped while christmas_ still has its state, and the reset follows.
    christmas_.stopVehicle(powder_);
    christmas_.reset();
}

}  // namespace quill
