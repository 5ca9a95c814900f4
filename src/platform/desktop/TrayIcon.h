#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace quill {

// The status item: a snowflake in the panel's tray with a tool tip and a menu whose shown keys
// work while it is open. Where no tray host runs, nothing is shown and `isVisible()` stays false
// until a tray appears and takes the icon.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    static bool hostAvailable();

    void setMenu(QMenu* menu);
    void setToolTip(const QString& text);
    QString toolTip() const;
    void show();
    bool isVisible() const;
    // A notification from the icon (the desktop's notification service, else a balloon beside it);
    // nothing while no tray shows the icon.
    void showMessage(const QString& title, const QString& text);

    static constexpr int messageMs = 15'000;
    static constexpr int dockWaitMs = 5'000;
    static constexpr int dockPollMs = 250;

private:
    void showMessageWhenDocked(const QString& title, const QString& text, int waitedMs);

    std::unique_ptr<QSystemTrayIcon> icon_;
    QObject* shortcuts_;
};

}  // namespace quill
