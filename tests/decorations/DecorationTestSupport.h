/*
 * Gives the decoration tests an in-memory store, two display arrangements and short builders for
 * items and layout text. A scene writes to the store, and tests then read back the raw text or the
 * decoded items.
 */
#pragma once

#include <string>
#include <vector>

#include "decorations/DecorationLayout.h"
#include "decorations/DecorationScene.h"
#include "platform/core/UserDefaults.h"

namespace quill::testing {

// An in-memory store that counts its writes.
class RecordingDefaults final : public UserDefaults {
public:
    int writes = 0;
    // Returns empty text when the key is missing, which tests can tell apart from a stored "[]".
    std::string layout() const { return data(DecorationScene::layoutKey).value_or(""); }
    std::vector<DecorationItem> storedItems() const {
        const auto decoded = DecorationLayout::decode(layout());
        return decoded ? decoded->items : std::vector<DecorationItem>{};
    }

protected:
    void didChange() override { ++writes; }
};

inline const std::vector<Rect> oneDisplay{Rect(0, 0, 1440, 900)};
inline const std::vector<Rect> twoDisplays{Rect(0, 0, 1440, 900), Rect(1440, 0, 1000, 800)};

// Dereferences the result unchecked, so the items must be encodable.
inline std::string layoutText(const std::vector<DecorationItem>& items) { return *DecorationLayout::encode(items); }

inline DecorationItem desktopItem(DecorationKind kind = DecorationKind::tree, double x = 0.5, double y = 0.75) {
    return DecorationItem{.kind = kind, .x = x, .y = y};
}

}  // namespace quill::testing
