#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decorations/DecorationItem.h"
#include "decorations/GreetingProblem.h"
#include "decorations/SnowmanStyle.h"

namespace quill {

// A small self-contained greeting: a short message, a few desktop decorations, optionally a
// snowman's dress and whether a gift comes with it. Its JSON form is exchanged between people, so
// every limit is checked on the way in and on the way out, and every refusal is a GreetingProblem.
struct GreetingDocument {
    static constexpr std::int64_t currentVersion = 1;
    // User-perceived characters.
    static constexpr std::size_t maxTextLength = 300;
    static constexpr std::size_t maxDecorations = 30;
    // Bytes of JSON, inclusive.
    static constexpr std::size_t maxBytes = 65536;

    // The keys the document's object may hold.
    static constexpr std::string_view codingKeys[] = {"version", "text", "decorations", "snowman", "gift"};

    std::int64_t version = currentVersion;
    std::string text{};
    std::vector<DecorationItem> decorations{};
    std::optional<SnowmanStyle> snowman = std::nullopt;
    bool gift = false;

    bool operator==(const GreetingDocument&) const = default;

    // Throws the first problem found: version, text length, decoration count, each decoration
    // (valid and on the desktop), then a NUL or ill-formed UTF-8 in the text.
    void validate() const;
    // The compact JSON bytes of a valid document; throws its problem, or tooLarge.
    std::string encoded() const;
    // A valid document from JSON bytes, or throws. The size is checked before anything is parsed.
    static GreetingDocument decode(std::string_view bytes);
};

}  // namespace quill
