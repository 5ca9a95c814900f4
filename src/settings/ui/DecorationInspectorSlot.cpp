/*
 * Holds at most one inspector and swaps it as the scene's selection changes. Item and selection
 * changes both lead to sync(), which drops a panel that no longer fits, then builds a new one or
 * refreshes the one it has. A change of the options only sets whether the panel is enabled.
 */
#include "settings/ui/DecorationInspectorSlot.h"

#include <QVBoxLayout>

#include "decorations/DecorationScene.h"
#include "settings/Preferences.h"
#include "settings/ui/DecorationInspector.h"

namespace quill {

DecorationInspectorSlot::DecorationInspectorSlot(DecorationScene& decorations, Preferences& preferences,
                                                 QWidget* parent)
    : QWidget(parent), decorations_(decorations), preferences_(preferences) {
    host_ = new QVBoxLayout(this);
    host_->setContentsMargins(0, 0, 0, 0);
    connections_.push_back(decorations_.onItemsChange([this](const std::vector<DecorationItem>&) { sync(); }));
    connections_.push_back(decorations_.onSelectedIDChange([this](const std::optional<Uuid>&) { sync(); }));
    connections_.push_back(preferences_.onOptionsChange([this](const SnowOptions& o) {
        if (inspector_) inspector_->setEnabled(o.christmas);
    }));
    sync();
}

// An item with the same id and kind keeps its panel, so a slider being dragged survives the
// changes that its own edits cause.
void DecorationInspectorSlot::sync() {
    const std::optional<DecorationItem> item = decorations_.selected();
    if (inspector_ && (!item || item->id != inspector_->itemID() || item->kind != inspector_->kind())) {
        // The panel may be the sender of this change (Remove, Duplicate): it goes once that is over.
        inspector_->hide();
        host_->removeWidget(inspector_);
        inspector_->deleteLater();
        // Cleared at once, so a new panel can be built below while the old one still awaits
        // deletion.
        inspector_ = nullptr;
    }
    if (item && !inspector_) {
        inspector_ = new DecorationInspector(*item, decorations_, this);
        // The options callback reaches only a panel that exists at the time, so a new one reads
        // the current option here.
        inspector_->setEnabled(preferences_.options().christmas);
        host_->addWidget(inspector_);
        inspector_->show();
    } else if (inspector_) {
        inspector_->refresh();
    }
    setVisible(inspector_ != nullptr);
}

}  // namespace quill
