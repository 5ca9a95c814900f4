/*
 * Ties two switches to the decoration scene in both directions. A click passes the new state to
 * the scene, and the scene's change callbacks set the switch, so a change made elsewhere shows
 * here too. The whole row follows the christmas option and is disabled without it.
 */
#include "settings/ui/DecorateSwitchRow.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

#include "decorations/DecorationScene.h"
#include "settings/Preferences.h"
#include "settings/ui/SwitchToggle.h"

namespace quill {

namespace {

// Blocks the button's signals, so a state that came from the scene is not announced as a new
// change.
void showChecked(QAbstractButton* button, bool on) {
    const QSignalBlocker block(button);
    button->setChecked(on);
}

}  // namespace

DecorateSwitchRow::DecorateSwitchRow(DecorationScene& decorations, Preferences& preferences, QWidget* parent)
    : QWidget(parent) {
    auto* switches = new QHBoxLayout(this);
    switches->setContentsMargins(0, 0, 0, 0);
    auto* inFront = new SwitchToggle(QStringLiteral("Show in Front of Apps"), this);
    inFront->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(inFront, &QAbstractButton::clicked, this, [&decorations](bool on) { decorations.setInFrontOfApps(on); });
    auto* editing = new SwitchToggle(QStringLiteral("Edit Decorations"), this);
    editing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(editing, &QAbstractButton::clicked, this, [&decorations](bool on) { decorations.setMouseInteraction(on); });
    switches->addWidget(inFront);
    switches->addStretch();
    switches->addWidget(editing);

    showChecked(inFront, decorations.inFrontOfApps());
    showChecked(editing, decorations.mouseInteraction());
    // The callbacks hold bare pointers to the row's children, so these connections must not
    // outlive the row.
    connections_.push_back(decorations.onInFrontOfAppsChange([inFront](const bool& on) { showChecked(inFront, on); }));
    connections_.push_back(
        decorations.onMouseInteractionChange([editing](const bool& on) { showChecked(editing, on); }));
    connections_.push_back(preferences.observeOptions([this](const SnowOptions& o) { setEnabled(o.christmas); }));
}

}  // namespace quill
