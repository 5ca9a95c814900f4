/*
 * Builds three buttons that each write a new PreviewReplay into the shared state; the row itself
 * plays nothing and leaves that to observers of the replay property. Two sources decide whether
 * the row is usable, the accumulation option and a polled Reduce Motion value, and both lead to
 * updateEnabled().
 */
#include "settings/ui/ReplayRow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <utility>

#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "settings/ui/ShownPoll.h"

namespace quill {

ReplayRow::ReplayRow(Preferences& preferences, SettingsState& state, std::function<bool()> reduceMotion,
                     QWidget* parent)
    : QWidget(parent), preferences_(preferences) {
    auto* replays = new QHBoxLayout(this);
    replays->setContentsMargins(0, 0, 0, 0);
    replays->setSpacing(spacing);
    const std::pair<const char*, PreviewEffect> buttons[] = {{"Replay powder slide", PreviewEffect::slide},
                                                             {"Replay window move", PreviewEffect::windowMove},
                                                             {"Replay gust", PreviewEffect::gust}};
    for (const auto& [title, effect] : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(title), this);
        button->setAutoDefault(false);
        // The effect is copied into the handler because the loop binding refers to a local array
        // that is gone when the constructor returns.
        connect(button, &QPushButton::clicked, this,
                [&state, effect = effect] { state.replay = PreviewReplay(effect); });
        // The buttons share the row: air around their titles where the font leaves room.
        replays->addWidget(button, button->sizeHint().width());
    }
    // updateEnabled() reads this poll, so it must exist before either subscription below can call
    // it.
    reduceMotion_ = new PolledValue<bool>(this, reduceMotionPollMs, std::move(reduceMotion));
    connections_.push_back(preferences_.observeOptions([this](const SnowOptions&) { updateEnabled(); }));
    connections_.push_back(reduceMotion_->value.onChange([this](bool) { updateEnabled(); }));
}

void ReplayRow::refreshReduceMotion() { reduceMotion_->refresh(); }

// Disabling the row disables its buttons with it. Accumulation on and Reduce Motion on, for
// example, gives true && !true, so nothing can be replayed.
void ReplayRow::updateEnabled() { setEnabled(preferences_.options().accumulation && !reduceMotion_->value.get()); }

}  // namespace quill
