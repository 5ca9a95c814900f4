#include "platform/core/StrictJson.h"

#include <cmath>
#include <vector>

namespace quill::StrictJson {

namespace {

// Builds the document like the library's own parser, but stops at the first container that
// would nest too deeply.
class DepthLimitedBuilder {
public:
    DepthLimitedBuilder(Json& root, std::size_t maxDepth) : dom_(root, false), maxDepth_(maxDepth) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return dom_.string(v); }
    bool binary(Json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
    bool key(Json::string_t& v) { return dom_.key(v); }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        failed_ = true;
        return false;
    }

    bool failed() const { return failed_ || dom_.is_errored(); }

private:
    bool enter() {
        if (++depth_ > maxDepth_) {
            failed_ = true;
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::size_t maxDepth_;
    std::size_t depth_ = 0;
    bool failed_ = false;
};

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

}  // namespace

std::optional<Json> parse(std::string_view text, std::size_t maxDepth) {
    // The library stops at a NUL byte as if the text ended there; JSON never contains one.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    Json root;
    DepthLimitedBuilder builder(root, maxDepth);
    try {
        const bool ok = Json::sax_parse(text.begin(), text.end(), &builder);
        if (!ok || builder.failed()) return std::nullopt;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    return root;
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
