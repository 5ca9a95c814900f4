/*
 * Ties a slider and a percent label to one stored option, in both directions. A slider move writes
 * the option, and the options observer then updates the label and, outside a drag, the slider.
 */
#include "settings/ui/OptionSlider.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <cmath>

#include "settings/Preferences.h"
#include "settings/ui/SettingsStyle.h"

namespace quill {

QString OptionSlider::percentText(double value) {
    // std::lround takes halves away from zero: 0.125 shows as 13%.
    return QString::number(std::lround(value * 100)) + QLatin1Char('%');
}

OptionSlider::OptionSlider(const QString& title, Preferences& preferences, double SnowOptions::*value, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(title, this);
    name->setFixedWidth(titleWidth);
    layout->addWidget(name);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, steps);
    // Arrow keys move by 1%, page keys by 10%.
    slider_->setSingleStep(steps / 100);
    slider_->setPageStep(steps / 10);
    slider_->setAccessibleName(title);
    layout->addWidget(slider_, 1);
    auto* shown = new QLabel(this);
    shown->setFixedWidth(valueWidth);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Fixed-width digits, so the value does not shift while the slider moves.
    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPointSizeF(font().pointSizeF());
    shown->setFont(digits);
    SettingsStyle::makeSecondary(shown);
    layout->addWidget(shown);

    connect(slider_, &QSlider::valueChanged, this, [&preferences, value](int v) {
        // Position 550 stores 0.55; without the cast the integer division would give 0 for every
        // position below the end.
        preferences.update([value, v](SnowOptions& o) { o.*value = static_cast<double>(v) / steps; });
    });
    options_ = preferences.observeOptions([this, shown, value](const SnowOptions& o) {
        // During a drag the handle stays under the pointer, while the label still follows the
        // stored value.
        if (!slider_->isSliderDown()) {
            // An unblocked setValue() would write the rounded position back: a stored 0.12345 sits
            // at 123 and would become 0.123.
            const QSignalBlocker block(slider_);
            slider_->setValue(static_cast<int>(std::lround(o.*value * steps)));
        }
        shown->setText(percentText(o.*value));
    });
}

}  // namespace quill
