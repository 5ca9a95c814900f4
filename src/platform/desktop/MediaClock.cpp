/*
 * Forwards to MonotonicClock, so that callers share one time base.
 */
#include "platform/desktop/MediaClock.h"

#include "platform/core/MonotonicClock.h"

namespace quill {

double mediaTime() { return MonotonicClock::now(); }

}  // namespace quill
