/*
 * Maps each kind to its stored name and its title through one table, and stored names back to
 * kinds by searching it.
 */
#include "decorations/DecorationKind.h"

namespace quill {

namespace {

struct KindNames {
    std::string_view raw;
    std::string_view title;
};

// Indexed by the enum's numeric value, so rows must follow the declaration order: a swapped pair
// would silently store one kind under the other's name.
constexpr std::array<KindNames, 17> names{{
    {"tree", "Christmas Tree"},
    {"lights", "Christmas Lights"},
    {"candle", "Candle"},
    {"redBauble", "Red Bauble"},
    {"goldBauble", "Gold Bauble"},
    {"star", "Golden Star"},
    {"wreath", "Wreath"},
    {"stocking", "Stocking"},
    {"candyCane", "Candy Cane"},
    {"gift", "Gift"},
    {"bells", "Bells"},
    {"gingerbread", "Gingerbread"},
    {"holly", "Holly"},
    {"santaHat", "Santa Hat"},
    {"snowGlobe", "Snow Globe"},
    {"cocoa", "Cocoa"},
    {"boat", "Holiday Boat"},
}};

}  // namespace

std::string_view rawValue(DecorationKind kind) { return names[static_cast<std::size_t>(kind)].raw; }

std::string_view title(DecorationKind kind) { return names[static_cast<std::size_t>(kind)].title; }

std::optional<DecorationKind> decorationKindFromRaw(std::string_view s) {
    for (DecorationKind kind : allDecorationKinds) {
        if (rawValue(kind) == s) return kind;
    }
    return std::nullopt;
}

}  // namespace quill
