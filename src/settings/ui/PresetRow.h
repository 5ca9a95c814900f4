#pragma once

#include <QWidget>

#include "platform/core/Observable.h"

namespace quill {

class Preferences;

// The snow presets; the one the stored options equal is accented, and a press applies its
// values.
class PresetRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int spacing = 7;

    // `preferences` must outlive the row.
    explicit PresetRow(Preferences& preferences, QWidget* parent = nullptr);

private:
    Connection options_;
};

}  // namespace quill
