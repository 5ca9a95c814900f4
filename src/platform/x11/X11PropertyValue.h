#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/x11/X11WindowProperties.h"

namespace quill {

// One property of another program's window as the server hands it over: its type atom, its
// format (8, 16 or 32 bits per item) and its bytes. Anything may be in there; the readers below
// give nothing rather than trust a wrong type, format or length.
struct X11PropertyValue {
    std::uint32_t type = 0;  // XCB_NONE when the property is not set
    std::uint8_t format = 0;
    std::string_view bytes;
};

// 32-bit items (CARDINAL, WINDOW, ATOM…); a trailing partial item is dropped.
std::vector<std::uint32_t> propertyCardinals(const X11PropertyValue& value);
std::optional<std::uint32_t> propertyCardinal(const X11PropertyValue& value);
// Left, right, top, bottom; nothing for fewer than four items or a margin X cannot address.
std::optional<FrameExtents> propertyFrameExtents(const X11PropertyValue& value);
// A name as UTF-8: STRING is Latin-1 by the protocol's conventions, other text types are taken
// as UTF-8 with invalid sequences replaced by U+FFFD. Trailing NULs are dropped.
std::optional<std::string> propertyText(const X11PropertyValue& value);

struct WmClass {
    std::string instance;
    std::optional<std::string> className;  // missing when the value has no second part
    bool operator==(const WmClass&) const = default;
};
// WM_CLASS: two Latin-1 strings, each ended by a NUL (the last one often is not).
std::optional<WmClass> propertyWmClass(const X11PropertyValue& value);

// The names of an ATOM list that appear in `known`, in the value's order.
std::vector<std::string> propertyAtomNames(const X11PropertyValue& value,
                                           const std::unordered_map<std::uint32_t, std::string>& known);

// Any bytes as valid UTF-8, with U+FFFD for every invalid sequence.
std::string validUtf8(std::string_view bytes);

}  // namespace quill
