#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quill {

// The integer setting `name` in an XSETTINGS property value; nothing when it is absent, not an
// integer or the data is malformed. The value is written by another program: every length in it
// is checked against the bytes that are really there.
std::optional<std::int32_t> xsettingsInteger(const std::vector<std::uint8_t>& data, std::string_view name);

}  // namespace quill
