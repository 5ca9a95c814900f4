// Loads arbitrary bytes as the stored desktop decoration layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "decorations/DecorationLayout.h"
#include "decorations/DecorationScene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)quill::DecorationLayout::decode(text);

    quill::MemoryDefaults store;
    store.setData(quill::DecorationScene::layoutKey, text);
    quill::DecorationScene scene(&store);
    // The loaded scene keeps its invariants.
    const auto& items = scene.items();
    if (items.size() > static_cast<std::size_t>(quill::DecorationScene::limit)) std::abort();
    std::set<quill::Uuid> ids;
    for (const auto& item : items) {
        if (!item.isValid() || item.windowID || !ids.insert(item.id).second) std::abort();
    }
    // A save writes exactly what was loaded, and keeps the original when anything was dropped.
    scene.save();
    const auto saved = quill::DecorationLayout::decode(store.data(quill::DecorationScene::layoutKey).value_or(""));
    if (!saved || saved->items != items) std::abort();
    const auto backup = store.data(quill::DecorationScene::unreadableKey);
    if (backup && *backup != text) std::abort();
    return 0;
}
