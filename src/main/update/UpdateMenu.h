#pragma once

class QAction;
class QMenu;

namespace quill {

class AppUpdater;

// Puts the two update items at the end of a menu (the application menu and the status menu each
// get their own copies) and refreshes the automatic-check item's mark and enabled state every
// time that menu opens.
namespace UpdateMenu {

struct Items {
    QAction* check = nullptr;
    QAction* automaticChecks = nullptr;
};

Items addItems(QMenu& menu, AppUpdater& updater);

}  // namespace UpdateMenu

}  // namespace quill
