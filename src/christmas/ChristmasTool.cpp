/*
 * Turns the two tools into their titles and back; the lookup walks allChristmasTools, so a tool
 * left out of that array is not found.
 */
#include "christmas/ChristmasTool.h"

namespace quill {

std::string_view rawValue(ChristmasTool tool) {
    switch (tool) {
        case ChristmasTool::plow:
            return "Snowplow";
        case ChristmasTool::excavator:
            return "Excavator";
    }
    return {};
}

std::optional<ChristmasTool> christmasToolFromRaw(std::string_view text) {
    for (ChristmasTool tool : allChristmasTools) {
        if (rawValue(tool) == text) return tool;
    }
    return std::nullopt;
}

}  // namespace quill
