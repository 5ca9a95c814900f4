#include "platform/desktop/ReduceMotion.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/desktop/MediaClock.h"
#include "platform/x11/X11.h"

namespace quill {

namespace {

class Cursor {
public:
    Cursor(const std::vector<std::uint8_t>& data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}

    bool skip(std::size_t n) {
        if (data_.size() - pos_ < n) return false;
        pos_ += n;
        return true;
    }
    std::optional<std::uint32_t> card(std::size_t width) {
        if (data_.size() - pos_ < width) return std::nullopt;
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const std::uint32_t b = data_[pos_ + (bigEndian_ ? i : width - 1 - i)];
            v = (v << 8) | b;
        }
        pos_ += width;
        return v;
    }
    std::optional<std::string_view> bytes(std::size_t n) {
        if (data_.size() - pos_ < n) return std::nullopt;
        std::string_view s(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        return s;
    }

private:
    const std::vector<std::uint8_t>& data_;
    bool bigEndian_;
    std::size_t pos_ = 0;
};

std::size_t padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

}  // namespace

std::optional<std::int32_t> xsettingsInteger(const std::vector<std::uint8_t>& data, std::string_view name) {
    if (data.size() < 12) return std::nullopt;
    Cursor in(data, data[0] == 1);
    if (!in.skip(4) || !in.card(4)) return std::nullopt;  // byte order + padding, serial
    const auto count = in.card(4);
    if (!count) return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = in.card(1);
        if (!type || !in.skip(1)) return std::nullopt;
        const auto nameLength = in.card(2);
        if (!nameLength) return std::nullopt;
        const auto settingName = in.bytes(*nameLength);
        if (!settingName || !in.skip(padded(*nameLength) - *nameLength) || !in.card(4)) return std::nullopt;
        switch (*type) {
            case 0: {  // integer
                const auto value = in.card(4);
                if (!value) return std::nullopt;
                if (*settingName == name) return static_cast<std::int32_t>(*value);
                break;
            }
            case 1: {  // string
                const auto length = in.card(4);
                if (!length || !in.skip(padded(*length))) return std::nullopt;
                break;
            }
            case 2:  // colour: four 16-bit channels
                if (!in.skip(8)) return std::nullopt;
                break;
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

bool reduceMotionFrom(const char* overrideValue, std::optional<std::int32_t> enableAnimations) {
    if (overrideValue) {
        if (std::strcmp(overrideValue, "1") == 0) return true;
        if (std::strcmp(overrideValue, "0") == 0) return false;
    }
    return enableAnimations.has_value() && *enableAnimations == 0;
}

bool ReduceMotion::isOn() {
    const double now = mediaTime();
    if (now - readAt_ >= refreshInterval) {
        value_ = read();
        readAt_ = now;
    }
    return value_;
}

bool ReduceMotion::read() const {
    const char* env = std::getenv("QUILLMERE_REDUCE_MOTION");
    if (env && (std::strcmp(env, "1") == 0 || std::strcmp(env, "0") == 0)) return reduceMotionFrom(env, std::nullopt);

    std::optional<std::int32_t> animations;
    if (xcb_connection_t* c = x11::connection()) {
        const std::string selection = "_XSETTINGS_S" + std::to_string(x11::defaultScreenNumber());
        if (const std::uint32_t selAtom = x11::atom(selection.c_str(), true)) {
            auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selAtom), nullptr);
            if (reply) {
                const std::uint32_t owner = reply->owner;
                std::free(reply);
                if (owner) {
                    animations = xsettingsInteger(x11::propertyBytes(owner, x11::atom("_XSETTINGS_SETTINGS")),
                                                  "Gtk/EnableAnimations");
                }
            }
        }
    }
    return reduceMotionFrom(env, animations);
}

}  // namespace quill
