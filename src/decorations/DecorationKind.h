#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quill {

// What a decoration is. The declaration order is the palette order; the string values are the
// case names and are what stored and exchanged documents hold.
enum class DecorationKind {
    tree,
    lights,
    candle,
    redBauble,
    goldBauble,
    star,
    wreath,
    stocking,
    candyCane,
    gift,
    bells,
    gingerbread,
    holly,
    santaHat,
    snowGlobe,
    cocoa,
    boat,
};

inline constexpr std::array<DecorationKind, 17> allDecorationKinds{
    DecorationKind::tree,       DecorationKind::lights,   DecorationKind::candle,    DecorationKind::redBauble,
    DecorationKind::goldBauble, DecorationKind::star,     DecorationKind::wreath,    DecorationKind::stocking,
    DecorationKind::candyCane,  DecorationKind::gift,     DecorationKind::bells,     DecorationKind::gingerbread,
    DecorationKind::holly,      DecorationKind::santaHat, DecorationKind::snowGlobe, DecorationKind::cocoa,
    DecorationKind::boat,
};

std::string_view rawValue(DecorationKind kind);
// The title shown to the user; never stored.
std::string_view title(DecorationKind kind);
// Exact, case-sensitive; none for any other string (a title included).
std::optional<DecorationKind> decorationKindFromRaw(std::string_view s);

}  // namespace quill
