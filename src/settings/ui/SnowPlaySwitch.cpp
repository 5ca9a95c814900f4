/*
 * Keeps a switch in step with the shared Snow Play state: a click only passes the request on, and
 * the checked state is then read back from the state.
 */
#include "settings/ui/SnowPlaySwitch.h"

#include <QSignalBlocker>

#include "settings/SettingsState.h"

namespace quill {

SnowPlaySwitch::SnowPlaySwitch(SettingsState& state, std::function<void(bool)> setSnowPlay, QWidget* parent)
    : SwitchToggle(QStringLiteral("Snow Play"), parent) {
    auto showState = [this, &state] {
        // Without the block, setting the checked state would emit toggled() as if the switch had
        // been operated.
        const QSignalBlocker block(this);
        setChecked(state.snowPlay.get());
    };
    // The click has already flipped the button, and a refusal need not change snowPlay, so the
    // handler restores the switch itself.
    connect(this, &QAbstractButton::clicked, this, [showState, set = std::move(setSnowPlay)](bool on) {
        if (set) set(on);
        // The application may refuse; the switch shows what holds afterwards.
        showState();
    });
    connections_.push_back(state.snowPlay.observe([showState](bool) { showState(); }));
    connections_.push_back(state.canPlay.observe([this](bool can) { setEnabled(can); }));
}

}  // namespace quill
