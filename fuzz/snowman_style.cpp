// Decodes arbitrary bytes as a stored snowman style.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "decorations/SnowmanStyle.h"
#include "platform/core/StrictJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = quill::StrictJson::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) return 0;
    quill::SnowmanStyle style;
    try {
        style = quill::SnowmanStyle::fromJson(*json);
    } catch (const nlohmann::json::exception&) {
        return 0;  // the documented refusal
    }
    // Whatever decodes survives its own round trip.
    if (quill::SnowmanStyle::fromJson(style.toJson()) != style) std::abort();
    return 0;
}
