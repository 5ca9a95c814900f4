/*
 * Puts the Santa command button at the left and the flybys check box at the right, and disables
 * both while the observed Reduce Motion property is true.
 */
#include "settings/ui/SantaRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "settings/ui/OptionToggle.h"

namespace quill {

SantaRow::SantaRow(Preferences& preferences, Property<bool>& reduceMotion, const PerformChristmas& perform,
                   QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* santa = christmasCommandButton(QStringLiteral("Fly Santa Now"), ChristmasAction::santa(), perform, this);
    auto* flybys = new QCheckBox(QStringLiteral("Occasional flybys"), this);
    bindOption(flybys, preferences, &SnowOptions::occasionalSanta);
    row->addWidget(santa);
    row->addStretch();
    row->addWidget(flybys);
    // The connection is a member, so it is destroyed before the child widgets that the callback
    // points to.
    reduceMotion_ = reduceMotion.observe([santa, flybys](bool on) {
        santa->setEnabled(!on);
        flybys->setEnabled(!on);
    });
}

}  // namespace quill
