#include <algorithm>

#include "snow/SnowScene.h"

namespace quill {

void SnowScene::enableDesktopRewards(UserDefaults& store) { christmas_.enableRewardSaving(store); }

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
        for (auto span = bottom->visible.rbegin(); span != bottom->visible.rend(); ++span) {
            if (span->upper - span->lower >= narrowestSpan) {
                const double x =
                    std::min(std::max(span->lower + spanInset, display.maxX() - fromRight), span->upper - spanInset);
                return {x, bottom->frame.minY()};
            }
        }
    }
    return {display.maxX() - std::min(fallbackShare * display.width(), fromRight), display.maxY() - fallbackHeight};
}

void SnowScene::stopChristmas() {
    decorations_.releaseReservation(static_cast<int>(reservedLightDisplays_.size() + reservedGiftDisplays_.size()));
    reservedLightDisplays_.clear();
    reservedGiftDisplays_.clear();
    pendingDeliveryLights_.clear();
    pendingDeliveryGifts_.clear();
    christmas_.reset();
}

}  // namespace quill
