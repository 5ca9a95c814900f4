#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quill {

// The two vehicles that clear a window's snow. The raw value is also the title shown for it.
enum class ChristmasTool { plow, excavator };

inline constexpr std::array<ChristmasTool, 2> allChristmasTools{ChristmasTool::plow, ChristmasTool::excavator};

std::string_view rawValue(ChristmasTool tool);
// Exact and case-sensitive; none for any other text.
std::optional<ChristmasTool> christmasToolFromRaw(std::string_view text);

}  // namespace quill
