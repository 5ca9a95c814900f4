/*
 * Funnels writes of the separate properties into the one signal, so a listener can follow the
 * whole state through a single connection.
 */
#include "settings/SettingsState.h"

namespace quill {

namespace {

template <class T>
Connection forward(Property<T>& property, Signal<>& changed) {
    // Subscribes with onChange and not observe, which would also deliver the current value at once
    // and fire the signal during construction.
    return property.onChange([&changed](const T&) { changed.emit(); });
}

}  // namespace

SettingsState::SettingsState() {
    forwarding_.push_back(forward(tab, changed));
    forwarding_.push_back(forward(replay, changed));
    forwarding_.push_back(forward(snowPlay, changed));
    forwarding_.push_back(forward(canPlay, changed));
    forwarding_.push_back(forward(desktopRunning, changed));
    forwarding_.push_back(forward(showWindowChoices, changed));
    forwarding_.push_back(forward(christmasMessage, changed));
    forwarding_.push_back(forward(christmasCommand, changed));
    forwarding_.push_back(forward(windowChoices, changed));
    forwarding_.push_back(forward(dockVisible, changed));
    forwarding_.push_back(forward(storageNotice, changed));
}

}  // namespace quill
