#pragma once

namespace quill {

// Seconds on one monotonic time base (CLOCK_MONOTONIC), shared by frame timestamps, fades and
// due times, so that values taken in different places compare.
double mediaTime();

}  // namespace quill
