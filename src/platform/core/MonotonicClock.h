#pragma once

namespace quill {

// One time base for frame timestamps and uptime: never jumps with the wall clock.
struct MonotonicClock {
    // Seconds since an arbitrary fixed point (boot on Linux).
    static double now();
};

}  // namespace quill
