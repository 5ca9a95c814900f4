/*
 * Makes one button per preset name and accents those whose values the stored options already have.
 */
#include "settings/ui/PresetRow.h"

#include <QHBoxLayout>
#include <array>

#include "settings/Preferences.h"
#include "settings/ui/ProminentButton.h"

namespace quill {

PresetRow::PresetRow(Preferences& preferences, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    std::array<ProminentButton*, std::tuple_size_v<decltype(SnowOptions::names)>> presets{};
    for (std::size_t i = 0; i < presets.size(); ++i) {
        presets[i] = new ProminentButton(QString::fromUtf8(SnowOptions::names[i]), this);
        connect(presets[i], &QAbstractButton::clicked, this, [&preferences, i] {
            // The preset is applied on top of the current options, not on fresh defaults.
            preferences.setOptions(preferences.options().applyingPreset(static_cast<int>(i)));
        });
        row->addWidget(presets[i]);
    }
    row->addStretch();
    // The pointers are captured by copy, as the local array ends with the constructor.
    options_ = preferences.observeOptions([presets](const SnowOptions& o) {
        for (std::size_t i = 0; i < presets.size(); ++i) {
            // A button is accented when applying its preset would change nothing.
            presets[i]->setAccent(o.applyingPreset(static_cast<int>(i)) == o);
        }
    });
}

}  // namespace quill
