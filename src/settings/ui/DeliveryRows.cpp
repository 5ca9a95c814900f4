/*
 * Lays out a row of delivery commands and a row for a revealed reward, then lets a polled status
 * decide which parts show. Each new status reaches showStatus(), while presses and menu choices go
 * out as actions through perform_.
 */
#include "settings/ui/DeliveryRows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/ui/ChristmasSection.h"
#include "settings/ui/MenuButton.h"

namespace quill {

namespace {

QString rewardText(ChristmasReward reward) {
    // The view carries its own length and need not end in a zero byte, so the size is passed
    // along.
    const std::string_view raw = rawValue(reward);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

}  // namespace

DeliveryRows::DeliveryRows(std::function<DeliveryStatus()> status, PerformChristmas perform, QWidget* parent)
    : QWidget(parent), perform_(std::move(perform)) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    auto* deliveryRow = new QHBoxLayout;
    deliveryRow->setContentsMargins(0, 0, 0, 0);
    deliveryRow->addWidget(christmasCommandButton(QStringLiteral("Santa’s Christmas Delivery"),
                                                  ChristmasAction::delivery(), perform_, this));
    open_ = christmasCommandButton(QStringLiteral("Open Present"), ChristmasAction::openPresent(), perform_, this);
    deliveryRow->addWidget(open_);
    saved_ = new MenuButton(QStringLiteral("Saved Rewards"), this);
    deliveryRow->addWidget(saved_);
    deliveryRow->addStretch();
    rows->addLayout(deliveryRow);

    rewardRow_ = new QWidget(this);
    auto* rewardRow = new QHBoxLayout(rewardRow_);
    rewardRow->setContentsMargins(0, 0, 0, 0);
    rewardName_ = new QLabel(rewardRow_);
    rewardName_->setTextFormat(Qt::PlainText);
    rewardRow->addWidget(rewardName_);
    rewardRow->addWidget(
        christmasCommandButton(QStringLiteral("Place"), ChristmasAction::placeReward(), perform_, rewardRow_));
    rewardRow->addWidget(
        christmasCommandButton(QStringLiteral("Save for Later"), ChristmasAction::saveReward(), perform_, rewardRow_));
    rewardRow->addStretch();
    rows->addWidget(rewardRow_);

    // Made last, because showStatus() touches the buttons, the reward row and its label, and
    // observing can call it straight away.
    status_ = new PolledValue<DeliveryStatus>(this, ChristmasSection::statusPollMs, std::move(status));
    shown_ = status_->value.observe([this](const DeliveryStatus& s) { showStatus(s); });
}

void DeliveryRows::showStatus(const DeliveryStatus& status) {
    // A revealed reward takes precedence: with canOpen true and a reward present, this button
    // hides and the reward row shows.
    open_->setVisible(status.canOpen && !status.reward);
    saved_->setVisible(!status.unlocked.empty());
    // The menu is rebuilt only when the list differs, so a poll that brings the same rewards
    // leaves an open menu and its actions alone.
    if (status.unlocked != menuRewards_) {
        menuRewards_ = status.unlocked;
        QMenu* menu = saved_->menu();
        menu->clear();
        for (ChristmasReward reward : menuRewards_) {
            menu->addAction(ChristmasSection::literalButtonText(rewardText(reward)), this,
                            [this, reward] { perform_(ChristmasAction::useReward(reward)); });
        }
    }
    rewardRow_->setVisible(status.reward.has_value());
    // Without a reward the old name stays in the label, unseen because its row is hidden.
    if (status.reward) rewardName_->setText(rewardText(*status.reward));
}

}  // namespace quill
