#include "platform/desktop/TrayIcon.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/desktop/Snowflake.h"

namespace quill {

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), icon_(std::make_unique<QSystemTrayIcon>()) {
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

void TrayIcon::setMenu(QMenu* menu) { icon_->setContextMenu(menu); }

void TrayIcon::setToolTip(const QString& text) { icon_->setToolTip(text); }

QString TrayIcon::toolTip() const { return icon_->toolTip(); }

void TrayIcon::show() {
    if (hostAvailable()) icon_->show();
}

bool TrayIcon::isVisible() const { return icon_->isVisible(); }

void TrayIcon::showMessage(const QString& title, const QString& text) {
    if (icon_->isVisible()) icon_->showMessage(title, text, QSystemTrayIcon::Warning);
}

}  // namespace quill
