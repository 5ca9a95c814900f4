/*
 * Turns the build's feed address and key into an update controller, or into none when
 * UpdateConfiguration refuses them, and makes the two menu actions. The constructor settles that
 * choice once; the other methods branch on whether the controller exists. After a toggle the check
 * mark is read back from the controller, so the stored setting decides what the menu shows.
 */
#include "main/update/AppUpdater.h"

#include <QAction>

namespace quill {

AppUpdater::Bundle AppUpdater::Bundle::main() { return {QUILL_UPDATE_FEED, QUILL_UPDATE_KEY, QUILL_VERSION}; }

AppUpdater::AppUpdater(const Bundle& bundle, UserDefaults& defaults,
                       std::unique_ptr<UpdateFeedController::UserDriver> driver, QObject* parent)
    : QObject(parent) {
    // The shipped application never talks to a loopback feed.
    auto configuration = UpdateConfiguration::create(bundle.feed, bundle.publicKey, false);
    // The same false goes to the controller, which holds redirects to the rule the feed address
    // has passed.
    if (configuration)
        controller_ = std::make_unique<UpdateFeedController>(
            std::move(*configuration), QString::fromStdString(bundle.version), defaults, false, std::move(driver));
}

AppUpdater::~AppUpdater() = default;

QAction* AppUpdater::menuItem(QObject* parent) {
    auto* item = new QAction(QString::fromUtf8(checkTitle), parent);
    if (controller_) {
        connect(item, &QAction::triggered, controller_.get(), &UpdateFeedController::checkForUpdates);
    } else {
        item->setEnabled(false);
        item->setToolTip(QString::fromUtf8(notConfiguredToolTip));
    }
    return item;
}

QAction* AppUpdater::automaticChecksItem(QObject* parent) {
    auto* item = new QAction(QString::fromUtf8(automaticChecksTitle), parent);
    item->setCheckable(true);
    // Starts unchecked whatever is stored; validateMenuItem brings the item in line with the
    // setting.
    item->setChecked(false);
    connect(item, &QAction::triggered, this, [this, item] {
        toggleAutomaticChecks();
        // The action flipped its own mark when chosen; show the stored setting instead.
        item->setEnabled(validateMenuItem(item));
    });
    return item;
}

void AppUpdater::toggleAutomaticChecks() {
    if (!controller_) return;
    controller_->setAutomaticallyChecksForUpdates(!controller_->automaticallyChecksForUpdates());
}

bool AppUpdater::validateMenuItem(QAction* item) const {
    // setChecked emits toggled but not triggered, so this cannot run the toggling handler again.
    if (item) item->setChecked(controller_ && controller_->automaticallyChecksForUpdates());
    return controller_ != nullptr;
}

}  // namespace quill
