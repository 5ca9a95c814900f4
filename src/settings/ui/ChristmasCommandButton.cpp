/*
 * Builds a push button whose click handler keeps its own copies of the action and the callback, so
 * the caller may pass temporaries.
 */
#include "settings/ui/ChristmasCommandButton.h"

#include <QPushButton>

namespace quill {

QPushButton* christmasCommandButton(const QString& title, const ChristmasAction& action,
                                    const PerformChristmas& perform, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    QObject::connect(button, &QAbstractButton::clicked, button, [perform, action] { perform(action); });
    return button;
}

}  // namespace quill
