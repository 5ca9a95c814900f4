#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/x11/XSettings.h"

namespace quill {

// Reduce Motion from the environment override ("1" on, "0" off, anything else ignored) and the
// desktop's animation switch (0 means animations are off).
bool reduceMotionFrom(const char* overrideValue, std::optional<std::int32_t> enableAnimations);

// The desktop's Reduce Motion setting, read from the XSETTINGS manager of the default screen
// and overridden by QUILLMERE_REDUCE_MOTION. The frame loop asks on every frame: the manager's
// settings are read once and again only after the root watch (RootChangeLog) heard them changed
// or the manager replaced; the watch is asked at most once a second. Main thread only.
class ReduceMotion {
public:
    bool isOn();

    static constexpr double refreshInterval = 1.0;

private:
    bool read() const;

    bool value_ = false;
    double readAt_ = -1e9;
};

}  // namespace quill
