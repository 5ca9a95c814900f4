#pragma once

#include <QMainWindow>
#include <functional>

class QLabel;

namespace quill {

// The Settings window: one fixed-size window that is built once and reused. Closing only hides
// it. Its menu bar is the application's main menu. An Escape key press anywhere in the window
// is first offered to `finishDecorationEditing`; when that returns true the key goes no further.
class SnowSettingsWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int contentWidth = 490;
    static constexpr int contentHeight = 626;

    explicit SnowSettingsWindow(QWidget* parent = nullptr);
    ~SnowSettingsWindow() override;

    // Replaces the content (490 × 626).
    void setContent(QWidget* content);
    // A line at the bottom about a problem with the stored settings; hidden when empty.
    // Status lines under the content: why settings cannot be saved, why no snow shows. An empty
    // text hides its line.
    void setStorageNotice(const QString& text);
    void setCompositorNotice(const QString& text);

    std::function<bool()> finishDecorationEditing;
    // Told when the window is about to close (hide).
    std::function<void()> willClose;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setNotice(QLabel*& label, const QString& name, const QString& text);

    QLabel* storageNotice_ = nullptr;
    QLabel* compositorNotice_ = nullptr;
};

}  // namespace quill
