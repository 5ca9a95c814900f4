#include "platform/desktop/TrayIcon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/desktop/Snowflake.h"

namespace quill {

namespace {

// A tray menu belongs to no window, so the toolkit never matches its items' shortcuts. While the
// menu is open it has the keyboard; a key shown beside an item chooses that item here.
class MenuShortcuts final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || event->type() != QEvent::KeyPress) return false;
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (QAction* action : menu->actions()) {
            if (!action->isEnabled() || !action->isVisible() || action->shortcut().isEmpty()) continue;
            if (action->shortcut().matches(pressed) != QKeySequence::ExactMatch) continue;
            menu->hide();
            action->trigger();
            return true;
        }
        return false;
    }
};

}  // namespace

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent), icon_(std::make_unique<QSystemTrayIcon>()), shortcuts_(new MenuShortcuts(this)) {
    icon_->setIcon(snowflakeIcon(QColor(235, 242, 250)));
    // A left click opens the same menu as a right click, like a menu-bar item.
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && icon_->contextMenu()) {
            icon_->contextMenu()->popup(icon_->geometry().isValid() ? icon_->geometry().bottomLeft() : QCursor::pos());
        }
    });
}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::hostAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::setMenu(QMenu* menu) {
    if (QMenu* previous = icon_->contextMenu()) previous->removeEventFilter(shortcuts_);
    if (menu) menu->installEventFilter(shortcuts_);
    icon_->setContextMenu(menu);
}

void TrayIcon::setToolTip(const QString& text) { icon_->setToolTip(text); }

QString TrayIcon::toolTip() const { return icon_->toolTip(); }

void TrayIcon::show() {
    // On X11 the toolkit watches the tray's selection: an icon shown before any panel runs docks
    // by itself as soon as a tray appears. Elsewhere only a tray that is there can take it.
    if (hostAvailable() || QGuiApplication::platformName() == QLatin1String("xcb")) icon_->show();
}

bool TrayIcon::isVisible() const { return icon_->isVisible() && hostAvailable(); }

void TrayIcon::showMessage(const QString& title, const QString& text) { showMessageWhenDocked(title, text, 0); }

void TrayIcon::showMessageWhenDocked(const QString& title, const QString& text, int waitedMs) {
    if (!isVisible()) return;
    // Just after start the panel may not have taken the icon in yet (no geometry, or one still at
    // the origin); a balloon shown then points at the screen's corner instead of the icon.
    const QRect at = icon_->geometry();
    if ((!at.isValid() || at.topLeft().isNull()) && waitedMs < dockWaitMs) {
        QTimer::singleShot(dockPollMs, this, [this, title, text, waitedMs] {
            showMessageWhenDocked(title, text, waitedMs + dockPollMs);
        });
        return;
    }
    icon_->showMessage(title, text, QSystemTrayIcon::Information, messageMs);
}

}  // namespace quill
