#pragma once

#include <QFont>
#include <QTextOption>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/Geometry.h"

namespace quill {

class GraphicsContext;
class HolidayCompanions;
struct HolidayRun;

// Drawing of the visiting characters: the yeti, the row of three small snowmen and the greeting
// train with its message card. Pictures are described around each run's anchor, y down; nothing
// here changes the model, and the context is left as found.
namespace CompanionArtwork {

inline constexpr Rgba snow{0.94, 0.98, 1, 1};
inline constexpr Rgba blue{0.34, 0.6, 0.72, 1};
inline constexpr Rgba dark{0.1, 0.19, 0.25, 1};
inline constexpr Rgba red{0.78, 0.12, 0.23, 1};
inline constexpr Rgba gold{1, 0.74, 0.28, 1};
inline constexpr Rgba card{0.98, 0.94, 0.8, 1};

// The message card: its text box is this wide, inset this far on every side, and the card stays
// between these heights whatever the text.
inline constexpr double cardTextWidth = 212;
inline constexpr double cardInset = 8;
inline constexpr double cardMinimumHeight = 65;
inline constexpr double cardMaximumHeight = 250;

// How the card's message is set: centred, wrapped at word boundaries, 11 pt medium, plain text.
struct MessageAttributes {
    QFont font;
    QTextOption option;
    Rgba color;
};
MessageAttributes messageAttributes();

// The card's height for a message: the wrapped text's height plus the insets, within the limits.
double cardHeight(std::string_view text);

// The world rectangle the greeting train of a run may paint, its card being this high: engine,
// wagons, card, smoke and the bobbing.
Rect trainBounds(const HolidayRun& run, double cardHeight);

// Draws the visiting characters of a world into a context mapped to world space, clipped to the
// world rectangle `frame`: the yeti and the snowmen with `characters`, the train with `train`.
// Without `animated` the characters stand still in the middle of their display.
void render(const HolidayCompanions& companions, bool animated, GraphicsContext& context, const Rect& frame,
            bool characters, bool train);

}  // namespace CompanionArtwork

}  // namespace quill
