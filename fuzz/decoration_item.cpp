// Decodes arbitrary bytes as one stored decoration item.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "decorations/DecorationItem.h"
#include "platform/core/StrictJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = quill::StrictJson::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!json) return 0;
    quill::DecorationItem item;
    try {
        item = quill::DecorationItem::fromJson(*json);
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    (void)item.isValid();
    // Whatever decodes writes out and reads back as the same item.
    const std::string text = item.toJson().dump();
    const auto again = quill::StrictJson::parse(text);
    if (!again || quill::DecorationItem::fromJson(*again) != item) std::abort();
    return 0;
}
