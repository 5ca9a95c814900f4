#include "platform/desktop/ReduceMotion.h"

#include <cstdlib>
#include <cstring>

#include "platform/desktop/MediaClock.h"
#include "platform/x11/X11.h"
#include "platform/x11/X11RootChanges.h"

namespace quill {

namespace {

// The XSETTINGS manager's animation switch, kept from the last read: read again only after the
// root watch heard the settings or their manager change.
class AnimationSetting {
public:
    static AnimationSetting& shared() {
        static AnimationSetting setting;
        return setting;
    }

    std::optional<std::int32_t> value() {
        // Without an X11 desktop under the toolkit there are no settings to read.
        if (!x11::connection()) return std::nullopt;
        const std::uint64_t generation = RootChangeLog::shared().generation(RootChange::settings);
        if (generation != readAt_) {
            readAt_ = generation;
            const auto bytes = x11::xsettingsBytes();
            value_ = bytes ? xsettingsInteger(*bytes, "Gtk/EnableAnimations") : std::nullopt;
        }
        return value_;
    }

private:
    AnimationSetting() = default;

    std::uint64_t readAt_ = 0;
    std::optional<std::int32_t> value_;
};

}  // namespace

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
    return reduceMotionFrom(env, AnimationSetting::shared().value());
}

}  // namespace quill
