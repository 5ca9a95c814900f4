#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "platform/core/Observable.h"
#include "settings/SettingsTab.h"
#include "settings/ui/ChristmasSection.h"

class QVBoxLayout;

namespace quill {

class Preferences;
class SegmentedPicker;
class SettingsState;
class StudioSession;

// The content of the Settings window: the header, the section picker and the selected section.
// It keeps no state of its own: it shows and edits the stored options and the shared state, and
// reaches the desktop only through the callbacks the application hands in. The section on screen
// is built when it is chosen and dropped when another one is.
class SnowSettings : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        // Asks the application to switch Snow Play on the desktop; it may refuse.
        std::function<void(bool)> setSnowPlay;
        // The desktop's Christmas services.
        ChristmasCallbacks christmas;
        VisitorControls visitors;
    };

    static constexpr int padding = 23;
    static constexpr int headerSpacing = 12;
    static constexpr int belowHeader = 17;
    static constexpr int belowPicker = 16;
    static constexpr int badgeSize = 40;

    // `preferences`, `state` and `studio` must outlive the content; without a studio the Christmas
    // section stays empty. `reduceMotion` reads the desktop's
    // Reduce Motion setting; without one, the desktop's own is read.
    SnowSettings(Preferences& preferences, SettingsState& state, Callbacks callbacks,
                 std::function<bool()> reduceMotion = {}, QWidget* parent = nullptr, StudioSession* studio = nullptr);
    ~SnowSettings() override;

    SegmentedPicker* picker() const { return picker_; }
    // The widget of the section on screen.
    QWidget* section() const { return section_; }
    SettingsTab shownTab() const { return shown_; }

    // Escape in the window: on the Decorate section, unless the "remove all" confirmation is up,
    // ends decoration editing in the desktop and preview worlds. True when editing was on in either,
    // so the key is used up only then.
    bool finishDecorationEditing();

private:
    void showTab(SettingsTab tab);

    Preferences& preferences_;
    SettingsState& state_;
    StudioSession* studio_;
    Callbacks callbacks_;
    std::function<bool()> reduceMotion_;
    SegmentedPicker* picker_ = nullptr;
    QVBoxLayout* sectionHost_ = nullptr;
    QWidget* section_ = nullptr;
    SettingsTab shown_ = SettingsTab::snow;
    std::vector<Connection> connections_;
};

// The header at the top of Settings: the badge, the name and the version.
QWidget* makeSettingsHeader(QWidget* parent = nullptr);

}  // namespace quill
