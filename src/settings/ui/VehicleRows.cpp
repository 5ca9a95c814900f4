/*
 * Builds the rows for picking a window, starting tools and showing the vehicle's status, and a
 * popup that lists the windows. The popup follows the shared showWindowChoices flag: the pick
 * button fills windowChoices and raises the flag, the flag's observer rebuilds and shows the list,
 * and a choice or a click elsewhere lowers it again. Two polled values bring the status and the
 * chosen window, and their observers write them into the labels and buttons.
 */
#include "settings/ui/VehicleRows.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "settings/ui/SettingsStyle.h"

namespace quill {

namespace {

QHBoxLayout* row() {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Closing the popup by a click elsewhere tells the shared state, like choosing does.
class HideWatcher : public QObject {
public:
    // The callback is called without a check, so it must hold a function.
    HideWatcher(QObject* parent, std::function<void()> hidden) : QObject(parent), hidden_(std::move(hidden)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) hidden_();
        // The base filter returns false, so the watched popup still handles its own hide event.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> hidden_;
};

}  // namespace

VehicleRows::VehicleRows(Preferences& preferences, SettingsState& state, ChristmasCallbacks callbacks,
                         const PerformChristmas& perform, QWidget* parent)
    : QWidget(parent), state_(state), callbacks_(std::move(callbacks)) {
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    auto* targetRow = row();
    windowLabel_ = new QLabel(this);
    windowLabel_->setTextFormat(Qt::PlainText);
    // With the Ignored policy the text's length does not widen the row; the label takes the room
    // that is left, and updateWindowLabel cuts the name to fit it.
    windowLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pick_ = new QPushButton(QStringLiteral("Pick Window"), this);
    connect(pick_, &QAbstractButton::clicked, this, [this] {
        // The list is stored before the flag is raised, because raising the flag runs showChoices,
        // which reads it. Without a callback the list is empty and the popup says that nothing was
        // found.
        state_.windowChoices = callbacks_.vehicleWindows ? callbacks_.vehicleWindows() : std::vector<VehicleWindow>{};
        state_.showWindowChoices = true;
    });
    targetRow->addWidget(windowLabel_, 1);
    targetRow->addWidget(pick_);
    rows->addLayout(targetRow);

    auto* toolRow = row();
    toolRow->addWidget(christmasCommandButton(QStringLiteral("Auto Plow"),
                                              ChristmasAction::automatic(ChristmasTool::plow), perform, this));
    toolRow->addWidget(christmasCommandButton(QStringLiteral("Auto Excavate"),
                                              ChristmasAction::automatic(ChristmasTool::excavator), perform, this));
    auto* stop = christmasCommandButton(QStringLiteral("Stop Vehicle"), ChristmasAction::stop(), perform, this);
    toolRow->addWidget(stop);
    toolRow->addStretch();
    rows->addLayout(toolRow);

    auto* statusRow = row();
    auto* message = SettingsStyle::caption(QString(), this);
    auto* reset =
        christmasCommandButton(QStringLiteral("Reset Vehicle"), ChristmasAction::resetVehicle(), perform, this);
    statusRow->addWidget(message, 1);
    statusRow->addWidget(reset);
    rows->addLayout(statusRow);

    choices_ = new QFrame(this, Qt::Popup);
    choices_->setFrameShape(QFrame::StyledPanel);
    choiceList_ = new QVBoxLayout(choices_);
    // The filter is a child of the popup and is deleted with it. When the popup hides on its own
    // the flag is still raised and is lowered here; if it is already down, nothing is written.
    choices_->installEventFilter(new HideWatcher(choices_, [this] {
        if (state_.showWindowChoices.get()) state_.showWindowChoices = false;
    }));

    status_ = new PolledValue<VehicleStatus>(this, ChristmasSection::statusPollMs, callbacks_.desktopVehicleStatus);
    chosen_ = new PolledValue<std::optional<VehicleWindow>>(this, ChristmasSection::statusPollMs,
                                                            callbacks_.selectedVehicleWindow);
    connections_.push_back(status_->value.observe([stop, message, reset](const VehicleStatus& s) {
        stop->setEnabled(s.running);
        message->setText(QString::fromStdString(s.message));
        reset->setVisible(s.canReset);
    }));
    connections_.push_back(chosen_->value.observe([this](const std::optional<VehicleWindow>& chosen) {
        windowName_ = chosen ? QString::fromStdString(chosen->name) : QStringLiteral("Choose a window");
        updateWindowLabel();
    }));
    // Disabling the rows also disables the buttons in them, so Stop Vehicle stays unusable without
    // accumulation even when the status says a vehicle is running.
    connections_.push_back(preferences.observeOptions([this](const SnowOptions& o) { setEnabled(o.accumulation); }));
    connections_.push_back(state_.showWindowChoices.onChange([this](bool show) { showChoices(show); }));
}

// The observers are dropped before the base destructor deletes the child widgets they write to.
VehicleRows::~VehicleRows() { connections_.clear(); }

void VehicleRows::refresh() {
    status_->refresh();
    chosen_->refresh();
}

void VehicleRows::updateWindowLabel() {
    // One line, shortened at the end to the room the row leaves.
    const int room = std::max(windowLabel_->width(), 40);
    // A label narrower than 40 px still gets text cut for 40.
    const QString shown = windowLabel_->fontMetrics().elidedText(windowName_, Qt::ElideRight, room);
    if (windowLabel_->text() != shown) windowLabel_->setText(shown);
    // The tooltip gives the full name only when the label had to shorten it.
    windowLabel_->setToolTip(shown == windowName_ ? QString() : windowName_);
}

void VehicleRows::showChoices(bool show) {
    if (!show) {
        choices_->hide();
        return;
    }
    // A layout item does not own its widget, so both are deleted. This happens on the next show
    // and not on hide, so a clicked entry is not destroyed inside its own click handler.
    while (QLayoutItem* item = choiceList_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<VehicleWindow>& windows = state_.windowChoices.get();
    if (windows.empty())
        choiceList_->addWidget(new QLabel(QStringLiteral("No exposed window ledges found."), choices_));
    for (const VehicleWindow& window : windows) {
        const QString name = QString::fromStdString(window.name);
        auto* button = new QPushButton(choices_);
        // The name is cut to width before literalButtonText converts it, so the measurement
        // applies to the name itself.
        button->setText(ChristmasSection::literalButtonText(
            button->fontMetrics().elidedText(name, Qt::ElideRight, popoverNameWidth)));
        button->setToolTip(name);
        button->setFlat(true);
        // The window is captured by value, since the list it came from may be replaced while the
        // button still exists.
        connect(button, &QAbstractButton::clicked, this, [this, window] {
            if (callbacks_.selectVehicleWindow) callbacks_.selectVehicleWindow(window);
            state_.showWindowChoices = false;
            // Reading again at once shows the new choice without waiting for the next poll.
            refresh();
        });
        choiceList_->addWidget(button);
    }
    // The popup is sized to its new entries first, then placed in global coordinates with its top
    // left corner at the bottom left of the pick button.
    choices_->adjustSize();
    choices_->move(pick_->mapToGlobal(QPoint(0, pick_->height())));
    choices_->show();
}

void VehicleRows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateWindowLabel();
}

}  // namespace quill
