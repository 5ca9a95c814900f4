/*
 * Keeps the preview scene and the desktop scene in step, in both directions. mirrorDesktop copies
 * the desktop's decorations into the preview, scaled to the sample window; applyPreviewEdit takes
 * the preview's selected item back to the desktop item with the same id and then mirrors again, so
 * the preview ends up showing what the desktop holds.
 */
#include "settings/StudioSession.h"

#include <algorithm>

namespace quill {

WindowFrames ledgeFrames(const SnowScene& scene) {
    WindowFrames frames;
    for (const Ledge& ledge : scene.ledges()) frames.emplace(ledge.id, ledge.frame);
    return frames;
}

StudioSession::StudioSession(SnowScene& desktop, std::unique_ptr<SnowScene> preview)
    : desktop_(desktop), preview_(std::move(preview)) {
    SnowOptions options = preview_->options();
    options.christmas = true;
    preview_->setOptions(options);
    preview_->addPreviewSnowman(SnowmanStyle::classic);
}

void StudioSession::mirrorDesktop() {
    const DecorationScene& from = desktop_.decorations();
    preview_->decorations().mirrorForPreview(from.items(), from.selectedID(), sampleWindow, ledgeFrames(desktop_),
                                             desktop_.displays());
}

void StudioSession::applyPreviewEdit() {
    const std::optional<DecorationItem> edited = preview_->decorations().selected();
    if (!edited) return;
    DecorationScene& target = desktop_.decorations();
    const std::vector<DecorationItem>& items = target.items();
    auto found = std::find_if(items.begin(), items.end(), [&](const DecorationItem& i) { return i.id == edited->id; });
    if (found == items.end()) return;
    // A copy, because items refers to the scene's own list, which the update below changes.
    const DecorationItem original = *found;
    target.setSelectedID(original.id);

    // What the preview would show for the desktop item as it stands.
    DecorationScene mirror;
    mirror.mirrorForPreview(items, original.id, sampleWindow, ledgeFrames(desktop_), desktop_.displays());
    if (const std::optional<DecorationItem> unchanged = mirror.selected(); unchanged && *unchanged == *edited) return;

    const std::vector<Ledge>& ledges = desktop_.ledges();
    // Stays at the end for an item without a window and for one whose window has no ledge now;
    // both then take the preview's x and y.
    auto ledge = std::find_if(ledges.begin(), ledges.end(),
                              [&](const Ledge& l) { return original.windowID && l.id == *original.windowID; });
    target.update(original.id, [&](DecorationItem& item) {
        item.scale = edited->scale;
        item.span = edited->span;
        item.sag = edited->sag;
        if (ledge != ledges.end()) {
            // An item without an offset counts as centred, 245 of 490. On a ledge 980 wide that
            // gives 980 * 245 / 490 = 490, again the middle.
            const double offset = edited->windowOffset.value_or(sampleWindow.width() / 2);
            item.windowOffset = ledge->frame.width() * offset / sampleWindow.width();
        } else {
            item.x = edited->x;
            item.y = edited->y;
        }
    });
    mirrorDesktop();
}

}  // namespace quill
