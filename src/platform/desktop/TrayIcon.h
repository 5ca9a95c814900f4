#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace quill {

// The status item: a snowflake in the panel's tray with a tool tip and a menu. Where no tray
// host runs, nothing is shown and `isVisible()` stays false.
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
    // A passing notification from the icon; nothing where no tray host runs.
    void showMessage(const QString& title, const QString& text);

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace quill
