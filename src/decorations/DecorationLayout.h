#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decorations/DecorationItem.h"

namespace quill {

// The stored desktop layout: one JSON array of decoration items.
namespace DecorationLayout {

inline constexpr std::size_t maxBytes = 65'536;

struct Decoded {
    std::vector<DecorationItem> items;
    // Elements that were not objects of a readable item (an unknown kind, a wrong type).
    std::size_t unreadable = 0;
};

// Reads the array element by element, so one unreadable element costs only itself. Nothing for a
// text over maxBytes, one that does not parse, or a document that is not an array.
std::optional<Decoded> decode(std::string_view text);

// The items as one compact JSON array; nothing when the encoder refuses (ill-formed text).
std::optional<std::string> encode(const std::vector<DecorationItem>& items);

}  // namespace DecorationLayout

}  // namespace quill
