#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill {

// A 128-bit identifier. Random ones are version 4, drawn from the kernel's random source.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    static Uuid random();
    // Accepts the 8-4-4-4-12 hexadecimal form in either case; anything else yields nothing.
    static std::optional<Uuid> parse(std::string_view text);

    // 36 characters, upper-case hexadecimal digits.
    std::string string() const;

    bool operator==(const Uuid&) const = default;
    auto operator<=>(const Uuid&) const = default;
};

}  // namespace quill
