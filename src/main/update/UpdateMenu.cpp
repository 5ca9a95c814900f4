#include "main/update/UpdateMenu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include "main/update/AppUpdater.h"

namespace quill::UpdateMenu {

Items addItems(QMenu& menu, AppUpdater& updater) {
    Items items{updater.menuItem(&menu), updater.automaticChecksItem(&menu)};
    menu.addAction(items.check);
    menu.addAction(items.automaticChecks);
    // Otherwise the disabled item could not explain itself.
    menu.setToolTipsVisible(true);
    QPointer<QAction> automatic = items.automaticChecks;
    QObject::connect(&menu, &QMenu::aboutToShow, &updater, [&updater, automatic] {
        if (automatic) automatic->setEnabled(updater.validateMenuItem(automatic));
    });
    // The state is right before the menu first opens, too.
    items.automaticChecks->setEnabled(updater.validateMenuItem(items.automaticChecks));
    return items;
}

}  // namespace quill::UpdateMenu
