/*
 * Builds the Dock snow checkbox and a hint with a detection button, and shows the hint according
 * to the stored options and the Dock's visibility. Changes from either source lead to
 * updateHint(), which reads both afresh.
 */
#include "settings/ui/DockSnowRow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/Preferences.h"
#include "settings/ui/OptionToggle.h"
#include "settings/ui/SettingsStyle.h"

namespace quill {

DockSnowRow::DockSnowRow(Preferences& preferences, Property<bool>& dockVisible, std::function<void()> requestDetection,
                         QWidget* parent)
    : QWidget(parent), preferences_(preferences), dockVisible_(dockVisible) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    auto* dockSnow = new QCheckBox(QStringLiteral("Snow on the Dock"), this);
    // The last argument ties the checkbox to accumulation: with that off it is disabled but still
    // shows its stored value.
    bindOption(dockSnow, preferences_, &SnowOptions::dockSnow, &SnowOptions::accumulation);
    column->addWidget(dockSnow);
    hint_ = new QWidget(this);
    auto* hint = new QVBoxLayout(hint_);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->addWidget(SettingsStyle::caption(
        QStringLiteral("If the visible Dock can’t be located, you can allow Quillmere to read its "
                       "position through Accessibility."),
        hint_));
    auto* detect = new QPushButton(QStringLiteral("Enable Dock Detection"), hint_);
    // The callback is moved into the handler, which outlives the constructor; an empty one makes
    // the click do nothing.
    connect(detect, &QAbstractButton::clicked, this, [request = std::move(requestDetection)] {
        if (request) request();
    });
    hint->addWidget(detect, 0, Qt::AlignLeft);
    column->addWidget(hint_);
    // Connected after hint_ exists, since updateHint() uses it.
    connections_.push_back(preferences_.observeOptions([this](const SnowOptions&) { updateHint(); }));
    connections_.push_back(dockVisible_.onChange([this](bool) { updateHint(); }));
}

void DockSnowRow::updateHint() {
    const SnowOptions& o = preferences_.options();
    hint_->setVisible(o.accumulation && o.dockSnow && !dockVisible_.get());
}

}  // namespace quill
