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

}  // namespace quill
