#pragma once

#include <QAbstractButton>

namespace quill {

// A filled push button tinted with the accent colour when it shows the current choice and with
// the secondary colour otherwise.
class ProminentButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ProminentButton(const QString& title, QWidget* parent = nullptr);

    bool isAccent() const { return accent_; }
    void setAccent(bool accent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool accent_ = false;
};

}  // namespace quill
