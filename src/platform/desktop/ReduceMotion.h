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
// and overridden by QUILLMERE_REDUCE_MOTION. Re-read at most once a second, since the frame loop
// asks on every frame.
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
