#include "platform/core/StrictJson.h"

#include <cmath>

namespace quill::StrictJson {

namespace {

std::string quoted(std::string_view key) { return "'" + std::string(key) + "'"; }

[[noreturn]] void wrongKind(std::string_view key, const char* kind, const Json* value) {
    throw Json::type_error::create(302, "member " + quoted(key) + " must be " + kind, value);
}

const Json& present(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    if (!v) throw Json::out_of_range::create(403, "key " + quoted(key) + " not found", &object);
    return *v;
}

// Missing and null members are both absent.
const Json* presentOrNull(const Json& object, std::string_view key) {
    const Json* v = member(object, key);
    return v && !v->is_null() ? v : nullptr;
}

// Counts the brackets outside strings, as the parser opens containers: on any text, the parser
// nests no deeper than this count before it either finishes or stops at an error.
bool nestsDeeperThan(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

}  // namespace

std::optional<Json> parse(std::string_view text, std::size_t maxDepth) {
    // The library stops at a NUL byte as if the text ended there; JSON never contains one.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    // Depth is measured before parsing, not with the library's parse callback: that callback makes
    // the parser scan an enclosing container's members each time an object inside it ends, which
    // turns a long list of objects quadratic (minutes for a file at the store's size limit).
    if (nestsDeeperThan(text, maxDepth)) return std::nullopt;
    try {
        Json root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (root.is_discarded()) return std::nullopt;
        return root;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::optional<bool> asBool(const Json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}

std::optional<double> asNumber(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<std::int64_t> asInteger(const Json& value, std::int64_t min, std::int64_t max) {
    std::int64_t result = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        result = static_cast<std::int64_t>(u);
    } else if (value.is_number_integer()) {
        result = value.get<std::int64_t>();
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 is the first double past the int64 range; check before converting.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) {
            return std::nullopt;
        }
        result = static_cast<std::int64_t>(d);
    } else {
        return std::nullopt;
    }
    if (result < min || result > max) return std::nullopt;
    return result;
}

std::optional<std::string> asString(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

const Json::array_t* asArray(const Json& value) { return value.get_ptr<const Json::array_t*>(); }

const Json::object_t* asObject(const Json& value) { return value.get_ptr<const Json::object_t*>(); }

const Json* member(const Json& object, std::string_view key) {
    const auto* obj = asObject(object);
    if (!obj) return nullptr;
    auto it = obj->find(std::string(key));
    return it == obj->end() ? nullptr : &it->second;
}

bool requireBool(const Json& object, std::string_view key) {
    const Json& v = present(object, key);
    if (auto b = asBool(v)) return *b;
    wrongKind(key, "a Boolean", &v);
}

double requireNumber(const Json& object, std::string_view key) {
    const Json& v = present(object, key);
    if (auto d = asNumber(v)) return *d;
    wrongKind(key, "a number", &v);
}

std::int64_t requireInteger(const Json& object, std::string_view key, std::int64_t min, std::int64_t max) {
    const Json& v = present(object, key);
    if (auto i = asInteger(v, min, max)) return *i;
    wrongKind(key, "an integer in range", &v);
}

std::string requireString(const Json& object, std::string_view key) {
    const Json& v = present(object, key);
    if (auto s = asString(v)) return *s;
    wrongKind(key, "a string", &v);
}

const Json::array_t& requireArray(const Json& object, std::string_view key) {
    const Json& v = present(object, key);
    if (const auto* a = asArray(v)) return *a;
    wrongKind(key, "an array", &v);
}

std::optional<bool> optionalBool(const Json& object, std::string_view key) {
    const Json* v = presentOrNull(object, key);
    if (!v) return std::nullopt;
    if (auto b = asBool(*v)) return b;
    wrongKind(key, "a Boolean", v);
}

std::optional<double> optionalNumber(const Json& object, std::string_view key) {
    const Json* v = presentOrNull(object, key);
    if (!v) return std::nullopt;
    if (auto d = asNumber(*v)) return d;
    wrongKind(key, "a number", v);
}

std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key, std::int64_t min,
                                            std::int64_t max) {
    const Json* v = presentOrNull(object, key);
    if (!v) return std::nullopt;
    if (auto i = asInteger(*v, min, max)) return i;
    wrongKind(key, "an integer in range", v);
}

std::optional<std::string> optionalString(const Json& object, std::string_view key) {
    const Json* v = presentOrNull(object, key);
    if (!v) return std::nullopt;
    if (auto s = asString(*v)) return s;
    wrongKind(key, "a string", v);
}

const Json::array_t* optionalArray(const Json& object, std::string_view key) {
    const Json* v = presentOrNull(object, key);
    if (!v) return nullptr;
    if (const auto* a = asArray(*v)) return a;
    wrongKind(key, "an array", v);
}

}  // namespace quill::StrictJson
