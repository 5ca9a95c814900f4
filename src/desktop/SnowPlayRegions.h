#pragma once

#include <compare>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Geometry.h"
#include "snow/Ledge.h"

namespace quill {

class SnowScene;

// The identity of one Snow Play input panel: a strip over the powder of a ledge (numbered afresh
// on every rebuild), or the box around a stack's top ball or a whole snowman.
struct PlayTarget {
    enum class Kind { strip, ball };
    Kind kind = Kind::strip;
    LedgeID ledge = 0;  // strips
    int index = 0;      // strips: running number on the ledge; balls: the stack's id

    static PlayTarget strip(LedgeID ledge, int index) { return {Kind::strip, ledge, index}; }
    static PlayTarget ball(int stackID) { return {Kind::ball, 0, stackID}; }
    auto operator<=>(const PlayTarget&) const = default;
    bool operator==(const PlayTarget&) const = default;
};

// Where a press should go to the snow rather than to the windows below: strips over the deeper
// powder of each ledge, boxes around snowmen and around the top ball of unfinished stacks.
// World space throughout.
namespace SnowPlayRegions {

inline constexpr double segmentLength = 48;
inline constexpr double playableDepth = 0.7;
inline constexpr double stripMinHeight = 4;
inline constexpr double stripMaxHeight = 10;
// Strips are added only while fewer targets than this exist.
inline constexpr std::size_t targetLimit = 36;
inline constexpr double smallestStripWidth = 9;
inline constexpr double smallestStripHeight = 3;
inline constexpr double snowmanSideMargin = 6;
inline constexpr double snowmanHeadroom = 18;
inline constexpr double ballSpanMargin = 3;
inline constexpr double smallestBallBox = 5;

// The rectangle fitted to the screens and around the ledge's occluders (which cut whole
// columns): the largest remaining piece, the earlier one on a tie; nothing when none is left.
std::optional<Rect> inputClip(const Rect& rect, const std::vector<Rect>& screens, const Ledge& ledge);

// The targets of a scene, strips first (Dock ledges before the others), then ball boxes in
// stack order. `usable` are the screens' visible frames.
std::vector<std::pair<PlayTarget, Rect>> targets(const SnowScene& scene, const std::vector<Rect>& usable);

}  // namespace SnowPlayRegions
}  // namespace quill
