#pragma once

#include <QWidget>

#include "decorations/SnowmanStyle.h"

namespace quill {

// A still snowman in one dress, drawn by the snow world's own artwork and scaled so that its design
// box fits the widget. It only illustrates the button it sits in, so assistive technology skips it.
class SnowmanMiniature : public QWidget {
    Q_OBJECT
public:
    static constexpr double designWidth = 47;
    static constexpr double designHeight = 83;
    // The snowman's base stands this far above the middle of the bottom edge.
    static constexpr double baseInset = 3;
    static constexpr int preferredHeight = 57;

    explicit SnowmanMiniature(const SnowmanStyle& style, QWidget* parent = nullptr);

    // The snowman's dress. These hide QWidget's style()/setStyle(QStyle*); QWidget::style() still
    // names the widget style.
    const SnowmanStyle& style() const { return dress_; }
    void setStyle(const SnowmanStyle& style);
    using QWidget::setStyle;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    SnowmanStyle dress_;
};

}  // namespace quill
