#pragma once

#include <QFrame>
#include <functional>
#include <vector>

#include "christmas/VehicleWindow.h"
#include "platform/core/Observable.h"

class QVBoxLayout;

namespace quill {

class SettingsState;

// The Decorate section's window-choice popover: shown below its anchor while the shared state asks
// for window choices, "Choose a snowy ledge" over one button per offered window. Choosing one hands
// it to `select` and closes the popover; closing it any other way clears the request as well.
class DecorateWindowChoices : public QFrame {
    Q_OBJECT
public:
    static constexpr int minimumWidth = 220;
    static constexpr int nameWidth = 320;

    // `state` must outlive the popover; `anchor` is its parent.
    DecorateWindowChoices(SettingsState& state, std::function<void(const VehicleWindow&)> select, QWidget* anchor);
    ~DecorateWindowChoices() override;

protected:
    void hideEvent(QHideEvent*) override;

private:
    void present(bool show);

    SettingsState& state_;
    std::function<void(const VehicleWindow&)> select_;
    QWidget* anchor_;
    QVBoxLayout* list_ = nullptr;
    Connection connection_;
};

}  // namespace quill
