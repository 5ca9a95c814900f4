#pragma once

#include <QAbstractButton>

namespace quill {

// A switch-style toggle: a small painted switch followed by its title, laid out from the leading
// edge. Checking it from code emits no `clicked`; a user's click or Space does.
class SwitchToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchToggle(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int trackWidth = 34;
    static constexpr int trackHeight = 20;
    static constexpr int gap = 8;

protected:
    void paintEvent(QPaintEvent*) override;
    bool hitButton(const QPoint& pos) const override;
};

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
