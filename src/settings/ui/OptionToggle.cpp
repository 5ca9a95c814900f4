/*
 * Binds checkable buttons to stored switches: clicks write the option, and option changes set the
 * button.
 */
#include "settings/ui/OptionToggle.h"

#include <QAbstractButton>
#include <QObject>
#include <QSignalBlocker>

#include "settings/Preferences.h"

namespace quill {

namespace {

// Ties a connection's life to a QObject: as a child, the holder is deleted with its owner and
// takes the connection along.
class ConnectionHolder : public QObject {
public:
    ConnectionHolder(QObject* owner, Connection connection) : QObject(owner), connection_(std::move(connection)) {}

private:
    Connection connection_;
};

}  // namespace

void keepWhileAlive(QObject* owner, Connection connection) { new ConnectionHolder(owner, std::move(connection)); }

void bindOption(QAbstractButton* button, Preferences& preferences, bool SnowOptions::*option,
                bool SnowOptions::*enabledBy) {
    // Unlike toggled, clicked is not emitted by setChecked(), so showing a stored value never
    // writes it back.
    QObject::connect(button, &QAbstractButton::clicked, button, [&preferences, option](bool on) {
        preferences.update([option, on](SnowOptions& o) { o.*option = on; });
    });
    keepWhileAlive(button, preferences.observeOptions([button, option, enabledBy](const SnowOptions& o) {
        {
            const QSignalBlocker block(button);
            button->setChecked(o.*option);
        }
        // Without enabledBy the button's enabled state is left alone.
        if (enabledBy) button->setEnabled(o.*enabledBy);
    }));
}

}  // namespace quill
