#pragma once

#include <QString>
#include <functional>

#include "christmas/ChristmasAction.h"

class QPushButton;
class QWidget;

namespace quill {

// Plays a Christmas action in the preview and asks the desktop for it.
using PerformChristmas = std::function<void(const ChristmasAction&)>;

// A push button that performs `action` on every click.
QPushButton* christmasCommandButton(const QString& title, const ChristmasAction& action,
                                    const PerformChristmas& perform, QWidget* parent);

}  // namespace quill
