#pragma once

#include <QToolButton>

namespace quill {

// A button that opens its menu at once. Its drop-down arrow gets a slot of its own beside the
// title, which the stock button draws over the title's end.
class MenuButton : public QToolButton {
    Q_OBJECT
public:
    explicit MenuButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int arrowWidth() const;
};

}  // namespace quill
