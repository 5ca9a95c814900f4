#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "christmas/ChristmasReward.h"
#include "christmas/DeliveryStatus.h"
#include "platform/core/Observable.h"
#include "settings/ui/ChristmasCommandButton.h"
#include "settings/ui/ShownPoll.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace quill {

// Santa's delivery, the present to open, the saved rewards and the revealed reward with its
// commands. They follow the desktop's delivery status, read again while they show.
class DeliveryRows : public QWidget {
    Q_OBJECT
public:
    // Without `status` the rows show the empty status.
    DeliveryRows(std::function<DeliveryStatus()> status, PerformChristmas perform, QWidget* parent = nullptr);

    // Reads the desktop's status again.
    void refresh() { status_->refresh(); }

private:
    void showStatus(const DeliveryStatus& status);

    PerformChristmas perform_;
    PolledValue<DeliveryStatus>* status_ = nullptr;
    std::vector<ChristmasReward> menuRewards_;
    QPushButton* open_ = nullptr;
    QToolButton* saved_ = nullptr;
    QWidget* rewardRow_ = nullptr;
    QLabel* rewardName_ = nullptr;
    Connection shown_;
};

}  // namespace quill
