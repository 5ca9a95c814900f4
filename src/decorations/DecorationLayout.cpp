/*
 * Converts between layout text and decoration items, delegating each element to DecorationItem;
 * neither direction tests validity, which is left to the caller.
 */
#include "decorations/DecorationLayout.h"

#include "platform/core/StrictJson.h"

namespace quill::DecorationLayout {

std::optional<Decoded> decode(std::string_view text) {
    if (text.size() > maxBytes) return std::nullopt;
    const auto json = StrictJson::parse(text);
    if (!json) return std::nullopt;
    const auto* array = StrictJson::asArray(*json);
    if (!array) return std::nullopt;
    Decoded result;
    result.items.reserve(array->size());
    for (const auto& element : *array) {
        try {
            result.items.push_back(DecorationItem::fromJson(element));
        } catch (const nlohmann::json::exception&) {
            // A failed element is counted, so the caller can tell a partial read from a full one.
            ++result.unreadable;
        }
    }
    return result;
}

std::optional<std::string> encode(const std::vector<DecorationItem>& items) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& item : items) array.push_back(item.toJson());
    // Ill-formed text surfaces here, since toJson only copies strings.
    try {
        return array.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace quill::DecorationLayout
