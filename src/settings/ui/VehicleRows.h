#pragma once

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "christmas/VehicleStatus.h"
#include "christmas/VehicleWindow.h"
#include "platform/core/Observable.h"
#include "settings/ui/ChristmasCommandButton.h"
#include "settings/ui/ChristmasSection.h"
#include "settings/ui/ShownPoll.h"

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quill {

class Preferences;
class SettingsState;

// The vehicle on a chosen window: the window and its picker, the tools, and the vehicle's status
// with its reset. The chosen window and the status follow the desktop, read again while the rows
// show; the rows work while snow collects on windows.
class VehicleRows : public QWidget {
    Q_OBJECT
public:
    // Window names longer than this many pixels are cut in the picker.
    static constexpr int popoverNameWidth = 320;

    // `preferences` and `state` must outlive the rows.
    VehicleRows(Preferences& preferences, SettingsState& state, ChristmasCallbacks callbacks,
                const PerformChristmas& perform, QWidget* parent = nullptr);
    ~VehicleRows() override;

    // The window picker's popup.
    QFrame* windowChoices() const { return choices_; }
    // Reads the chosen window and the vehicle's status again.
    void refresh();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void showChoices(bool show);
    void updateWindowLabel();

    SettingsState& state_;
    ChristmasCallbacks callbacks_;
    PolledValue<VehicleStatus>* status_ = nullptr;
    PolledValue<std::optional<VehicleWindow>>* chosen_ = nullptr;
    QString windowName_;
    QLabel* windowLabel_ = nullptr;
    QPushButton* pick_ = nullptr;
    QFrame* choices_ = nullptr;
    QVBoxLayout* choiceList_ = nullptr;
    std::vector<Connection> connections_;
};

}  // namespace quill
