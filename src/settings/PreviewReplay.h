#pragma once

#include "platform/core/Uuid.h"

namespace quill {

// The demonstrations the Snow section's preview can replay.
enum class PreviewEffect { slide, windowMove, gust };

// One request to replay a demonstration. Each request has its own id, so pressing the same button
// twice gives two unequal values and the preview plays both.
struct PreviewReplay {
    PreviewEffect effect;
    Uuid id;

    explicit PreviewReplay(PreviewEffect effect) : effect(effect), id(Uuid::random()) {}

    bool operator==(const PreviewReplay&) const = default;
};

}  // namespace quill
