#include "settings/ui/ChristmasSection.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "christmas/ChristmasCommand.h"
#include "christmas/ChristmasReward.h"
#include "settings/Preferences.h"
#include "settings/SettingsState.h"
#include "settings/StudioSession.h"
#include "settings/ui/MenuButton.h"
#include "settings/ui/PreviewSurface.h"
#include "settings/ui/SettingsStyle.h"
#include "settings/ui/SwitchToggle.h"
#include "snow/art/DemoSceneArtwork.h"

namespace quill {

namespace {

constexpr int sectionSpacing = 12;
constexpr int blockSpacing = 9;

QHBoxLayout* row(QWidget* parent = nullptr) {
    auto* layout = parent ? new QHBoxLayout(parent) : new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QString rewardText(ChristmasReward reward) {
    const std::string_view raw = rawValue(reward);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

// Closing the popup by a click elsewhere tells the shared state, like choosing does.
class HideWatcher : public QObject {
public:
    HideWatcher(QObject* parent, std::function<void()> hidden) : QObject(parent), hidden_(std::move(hidden)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) hidden_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> hidden_;
};

}  // namespace

QString ChristmasSection::literalButtonText(const QString& text) {
    QString copy = text;
    return copy.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

ChristmasSection::ChristmasSection(Preferences& preferences, SettingsState& state, StudioSession& studio,
                                   ChristmasCallbacks callbacks, VisitorControls visitors,
                                   std::function<bool()> reduceMotion, QWidget* parent)
    : QWidget(parent),
      preferences_(preferences),
      state_(state),
      studio_(studio),
      callbacks_(std::move(callbacks)),
      visitors_(std::move(visitors)),
      reduceMotion_(std::move(reduceMotion)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sectionSpacing);

    preview_ = new PreviewSurface(&studio_.preview(), this);
    preview_->setFixedHeight(previewHeight);
    preview_->setCornerRadius(12);
    preview_->reduceMotion = [this] { return reduceMotion_ && reduceMotion_(); };
    column->addWidget(preview_);

    christmas_ = new SwitchToggle(QStringLiteral("Christmas Mode"), this);
    connect(christmas_, &QAbstractButton::clicked, this,
            [this](bool on) { preferences_.update([on](SnowOptions& o) { o.christmas = on; }); });
    column->addWidget(christmas_);

    block_ = new QWidget(this);
    auto* block = new QVBoxLayout(block_);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(blockSpacing);

    auto* santaRow = row();
    santa_ = commandButton(QStringLiteral("Fly Santa Now"), ChristmasAction::santa());
    flybys_ = new QCheckBox(QStringLiteral("Occasional flybys"), block_);
    connect(flybys_, &QAbstractButton::clicked, this,
            [this](bool on) { preferences_.update([on](SnowOptions& o) { o.occasionalSanta = on; }); });
    santaRow->addWidget(santa_);
    santaRow->addStretch();
    santaRow->addWidget(flybys_);
    block->addLayout(santaRow);

    auto* deliveryRows = new QVBoxLayout;
    deliveryRows->setSpacing(6);
    auto* deliveryRow = row();
    deliveryRow->addWidget(commandButton(QStringLiteral("Santa’s Christmas Delivery"), ChristmasAction::delivery()));
    open_ = commandButton(QStringLiteral("Open Present"), ChristmasAction::openPresent());
    deliveryRow->addWidget(open_);
    saved_ = new MenuButton(QStringLiteral("Saved Rewards"), block_);
    deliveryRow->addWidget(saved_);
    deliveryRow->addStretch();
    deliveryRows->addLayout(deliveryRow);
    rewardRow_ = new QWidget(block_);
    auto* rewardRow = row(rewardRow_);
    rewardName_ = new QLabel(rewardRow_);
    rewardName_->setTextFormat(Qt::PlainText);
    rewardRow->addWidget(rewardName_);
    rewardRow->addWidget(commandButton(QStringLiteral("Place"), ChristmasAction::placeReward()));
    rewardRow->addWidget(commandButton(QStringLiteral("Save for Later"), ChristmasAction::saveReward()));
    rewardRow->addStretch();
    deliveryRows->addWidget(rewardRow_);
    block->addLayout(deliveryRows);

    vehicleRows_ = new QWidget(block_);
    auto* vehicle = new QVBoxLayout(vehicleRows_);
    vehicle->setContentsMargins(0, 0, 0, 0);
    vehicle->setSpacing(8);
    auto* targetRow = row();
    windowLabel_ = new QLabel(vehicleRows_);
    windowLabel_->setTextFormat(Qt::PlainText);
    windowLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    pick_ = new QPushButton(QStringLiteral("Pick Window"), vehicleRows_);
    connect(pick_, &QAbstractButton::clicked, this, [this] {
        state_.windowChoices = callbacks_.vehicleWindows ? callbacks_.vehicleWindows() : std::vector<VehicleWindow>{};
        state_.showWindowChoices = true;
    });
    targetRow->addWidget(windowLabel_, 1);
    targetRow->addWidget(pick_);
    vehicle->addLayout(targetRow);
    auto* toolRow = row();
    toolRow->addWidget(commandButton(QStringLiteral("Auto Plow"), ChristmasAction::automatic(ChristmasTool::plow)));
    toolRow->addWidget(
        commandButton(QStringLiteral("Auto Excavate"), ChristmasAction::automatic(ChristmasTool::excavator)));
    stop_ = commandButton(QStringLiteral("Stop Vehicle"), ChristmasAction::stop());
    toolRow->addWidget(stop_);
    toolRow->addStretch();
    vehicle->addLayout(toolRow);
    auto* statusRow = row();
    vehicleMessage_ = SettingsStyle::caption(QString(), vehicleRows_);
    reset_ = commandButton(QStringLiteral("Reset Vehicle"), ChristmasAction::resetVehicle());
    statusRow->addWidget(vehicleMessage_, 1);
    statusRow->addWidget(reset_);
    vehicle->addLayout(statusRow);
    block->addWidget(vehicleRows_);

    dockSnow_ = new QCheckBox(QStringLiteral("Snow on the Dock"), block_);
    connect(dockSnow_, &QAbstractButton::clicked, this,
            [this](bool on) { preferences_.update([on](SnowOptions& o) { o.dockSnow = on; }); });
    block->addWidget(dockSnow_);
    dockHint_ = new QWidget(block_);
    auto* hint = new QVBoxLayout(dockHint_);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->addWidget(SettingsStyle::caption(
        QStringLiteral("If the visible Dock can’t be located, you can allow Quillmere to read its "
                       "position through Accessibility."),
        dockHint_));
    auto* detect = new QPushButton(QStringLiteral("Enable Dock Detection"), dockHint_);
    connect(detect, &QAbstractButton::clicked, this, [this] {
        if (callbacks_.requestDockDetection) callbacks_.requestDockDetection();
    });
    hint->addWidget(detect, 0, Qt::AlignLeft);
    block->addWidget(dockHint_);
    column->addWidget(block_);

    bottomSnow_ = new QCheckBox(QStringLiteral("Snow along the screen bottom"), this);
    connect(bottomSnow_, &QAbstractButton::clicked, this,
            [this](bool on) { preferences_.update([on](SnowOptions& o) { o.bottomSnow = on; }); });
    column->addWidget(bottomSnow_);

    visitorRow_ = new QWidget(this);
    auto* visitorLayout = row(visitorRow_);
    // The visitors start together in the preview and on the desktop's first display.
    auto visit = [this](const std::function<void(SnowScene&, const Rect&)>& start) {
        if (!start) return;
        start(studio_.preview(), DemoScene::frame);
        const std::vector<Rect>& displays = studio_.desktop().displays();
        if (!displays.empty()) start(studio_.desktop(), displays.front());
    };
    auto* yeti = new QPushButton(QStringLiteral("Visit with Yeti"), visitorRow_);
    connect(yeti, &QAbstractButton::clicked, this, [this, visit] { visit(visitors_.startYeti); });
    auto* snowmen = new QPushButton(QStringLiteral("Visit with Snowmen"), visitorRow_);
    connect(snowmen, &QAbstractButton::clicked, this, [this, visit] { visit(visitors_.startVisitors); });
    auto* dismiss = new QPushButton(QStringLiteral("Dismiss Visitors"), visitorRow_);
    connect(dismiss, &QAbstractButton::clicked, this, [this] {
        if (!visitors_.dismiss) return;
        visitors_.dismiss(studio_.preview());
        visitors_.dismiss(studio_.desktop());
    });
    visitorLayout->addWidget(yeti);
    visitorLayout->addWidget(snowmen);
    visitorLayout->addWidget(dismiss);
    visitorLayout->addStretch();
    column->addWidget(visitorRow_);

    motionCaption_ = SettingsStyle::caption(QStringLiteral("Character walks are paused with Reduce Motion."), this);
    column->addWidget(motionCaption_);
    message_ = SettingsStyle::caption(defaultMessage(), this);
    message_->setObjectName(QStringLiteral("christmas-message"));
    column->addWidget(message_);
    column->addStretch();

    choices_ = new QFrame(this, Qt::Popup);
    choices_->setFrameShape(QFrame::StyledPanel);
    choiceList_ = new QVBoxLayout(choices_);
    choices_->installEventFilter(new HideWatcher(choices_, [this] {
        if (state_.showWindowChoices.get()) state_.showWindowChoices = false;
    }));

    poll_.setInterval(statusPollMs);
    connect(&poll_, &QTimer::timeout, this, &ChristmasSection::refresh);

    connections_.push_back(preferences_.observeOptions([this](const SnowOptions&) { sync(); }));
    connections_.push_back(state_.changed.connect([this] { sync(); }));
    connections_.push_back(state_.showWindowChoices.onChange([this](bool show) { showChoices(show); }));
    connections_.push_back(state_.christmasCommand.observe(
        [this](const std::optional<ChristmasCommand>& command) { preview_->presentChristmas(command); }));
    refresh();
}

ChristmasSection::~ChristmasSection() {
    connections_.clear();
    state_.christmasCommand = std::nullopt;
}

QPushButton* ChristmasSection::commandButton(const QString& title, const ChristmasAction& action) {
    auto* button = new QPushButton(title, this);
    connect(button, &QAbstractButton::clicked, this, [this, action] { perform(action); });
    return button;
}

void ChristmasSection::perform(const ChristmasAction& action) {
    // The preview plays the command whatever the desktop answers.
    state_.christmasCommand = ChristmasCommand(action);
    if (callbacks_.performChristmas) callbacks_.performChristmas(action);
}

void ChristmasSection::refresh() {
    reduceMotionOn_ = reduceMotion_ && reduceMotion_();
    delivery_ = callbacks_.desktopDeliveryStatus ? callbacks_.desktopDeliveryStatus() : DeliveryStatus{};
    vehicle_ = callbacks_.desktopVehicleStatus ? callbacks_.desktopVehicleStatus() : VehicleStatus{};
    const std::optional<VehicleWindow> chosen =
        callbacks_.selectedVehicleWindow ? callbacks_.selectedVehicleWindow() : std::nullopt;
    windowName_ = chosen ? QString::fromStdString(chosen->name) : QStringLiteral("Choose a window");
    sync();
}

void ChristmasSection::sync() {
    const SnowOptions& o = preferences_.options();
    {
        const QSignalBlocker b1(christmas_), b2(flybys_), b3(dockSnow_), b4(bottomSnow_);
        christmas_->setChecked(o.christmas);
        flybys_->setChecked(o.occasionalSanta);
        dockSnow_->setChecked(o.dockSnow);
        bottomSnow_->setChecked(o.bottomSnow);
    }
    block_->setEnabled(o.christmas);
    santa_->setEnabled(!reduceMotionOn_);
    flybys_->setEnabled(!reduceMotionOn_);

    open_->setVisible(delivery_.canOpen && !delivery_.reward);
    saved_->setVisible(!delivery_.unlocked.empty());
    if (delivery_.unlocked != menuRewards_) {
        menuRewards_ = delivery_.unlocked;
        QMenu* menu = saved_->menu();
        menu->clear();
        for (ChristmasReward reward : menuRewards_) {
            menu->addAction(literalButtonText(rewardText(reward)), this,
                            [this, reward] { perform(ChristmasAction::useReward(reward)); });
        }
    }
    rewardRow_->setVisible(delivery_.reward.has_value());
    if (delivery_.reward) rewardName_->setText(rewardText(*delivery_.reward));

    vehicleRows_->setEnabled(o.accumulation);
    updateWindowLabel();
    stop_->setEnabled(vehicle_.running);
    vehicleMessage_->setText(QString::fromStdString(vehicle_.message));
    reset_->setVisible(vehicle_.canReset);

    dockSnow_->setEnabled(o.accumulation);
    dockHint_->setVisible(o.accumulation && o.dockSnow && !state_.dockVisible.get());
    bottomSnow_->setEnabled(o.accumulation);
    visitorRow_->setEnabled(o.christmas && !reduceMotionOn_);
    motionCaption_->setVisible(reduceMotionOn_);

    const std::optional<std::string>& message = state_.christmasMessage.get();
    message_->setText(message && !message->empty() ? QString::fromStdString(*message) : defaultMessage());
}

void ChristmasSection::updateWindowLabel() {
    // One line, shortened at the end to the room the row leaves.
    const int room = std::max(windowLabel_->width(), 40);
    const QString shown = windowLabel_->fontMetrics().elidedText(windowName_, Qt::ElideRight, room);
    if (windowLabel_->text() != shown) windowLabel_->setText(shown);
    windowLabel_->setToolTip(shown == windowName_ ? QString() : windowName_);
}

void ChristmasSection::showChoices(bool show) {
    if (!show) {
        choices_->hide();
        return;
    }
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
        button->setText(literalButtonText(button->fontMetrics().elidedText(name, Qt::ElideRight, popoverNameWidth)));
        button->setToolTip(name);
        button->setFlat(true);
        connect(button, &QAbstractButton::clicked, this, [this, window] {
            if (callbacks_.selectVehicleWindow) callbacks_.selectVehicleWindow(window);
            state_.showWindowChoices = false;
            refresh();
        });
        choiceList_->addWidget(button);
    }
    choices_->adjustSize();
    choices_->move(pick_->mapToGlobal(QPoint(0, pick_->height())));
    choices_->show();
}

void ChristmasSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
    poll_.start();
}

void ChristmasSection::hideEvent(QHideEvent* event) {
    poll_.stop();
    // Coming back must not play the last command again; a minimised window is no leaving.
    if (!event->spontaneous()) state_.christmasCommand = std::nullopt;
    QWidget::hideEvent(event);
}

void ChristmasSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateWindowLabel();
}

}  // namespace quill
