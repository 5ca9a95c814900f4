#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

// Decoding helpers that take a JSON value only when it has exactly the asked kind: no string turns
// into a number, no number into a Boolean, no fraction into an integer. Stored and imported
// documents go through these so that a damaged document gets its caller's fallback.
namespace quill::StrictJson {

using Json = nlohmann::json;

// Deeper documents are refused; none of ours comes close, and nesting this shallow keeps every
// recursive walk over a parsed value (copy, dump, compare) well inside the stack.
inline constexpr std::size_t kMaxDepth = 64;

// Parses one complete JSON text (strict: no comments, no trailing data, valid UTF-8). Yields nothing
// on any error, including arrays and objects nested more than `maxDepth` levels deep.
std::optional<Json> parse(std::string_view text, std::size_t maxDepth = kMaxDepth);

// A value of exactly the asked kind, else nothing.
std::optional<bool> asBool(const Json& value);
// Integer or floating-point, finite.
std::optional<double> asNumber(const Json& value);
// A number with an integral value (3 or 3.0, not 3.5) within min...max.
std::optional<std::int64_t> asInteger(const Json& value, std::int64_t min, std::int64_t max);
std::optional<std::string> asString(const Json& value);
const Json::array_t* asArray(const Json& value);
const Json::object_t* asObject(const Json& value);

// The member named `key`, or null when `object` is not an object or has no such member.
const Json* member(const Json& object, std::string_view key);

// Required members. A missing member throws Json::out_of_range, a member of another kind (null
// included) throws Json::type_error.
bool requireBool(const Json& object, std::string_view key);
double requireNumber(const Json& object, std::string_view key);
std::int64_t requireInteger(const Json& object, std::string_view key, std::int64_t min, std::int64_t max);
std::string requireString(const Json& object, std::string_view key);
const Json::array_t& requireArray(const Json& object, std::string_view key);

// Optional members: nothing when missing or null; a member of another kind throws Json::type_error.
std::optional<bool> optionalBool(const Json& object, std::string_view key);
std::optional<double> optionalNumber(const Json& object, std::string_view key);
std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key, std::int64_t min,
                                            std::int64_t max);
std::optional<std::string> optionalString(const Json& object, std::string_view key);
const Json::array_t* optionalArray(const Json& object, std::string_view key);

}  // namespace quill::StrictJson
