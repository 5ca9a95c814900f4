#pragma once

#include "platform/core/Observable.h"
#include "snow/SnowOptions.h"

class QAbstractButton;
class QObject;

namespace quill {

class Preferences;

// Keeps a model connection for as long as `owner` lives.
void keepWhileAlive(QObject* owner, Connection connection);

// Makes a checkable button show one switch of the stored options and write it on the user's
// clicks only; with `enabledBy`, the button is enabled while that switch is on. `preferences`
// must outlive the button.
void bindOption(QAbstractButton* button, Preferences& preferences, bool SnowOptions::*option,
                bool SnowOptions::*enabledBy = nullptr);

}  // namespace quill
