#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "decorations/SnowmanStyle.h"

class QAbstractButton;

namespace quill {

// The dress-up picker for one snowman: rows of hats, expressions, shapes and scarves. The hat and
// expression buttons show the current dress with that one choice changed. setStyle() only shows a
// dress; styleChanged is emitted once for each user choice that changes it.
class SnowmanStylePalette : public QWidget {
    Q_OBJECT
public:
    // The hat row, in order: no hat first.
    static constexpr std::array<std::optional<SnowmanStyle::Hat>, 4> hats{
        std::nullopt, SnowmanStyle::Hat::santa, SnowmanStyle::Hat::beanie, SnowmanStyle::Hat::topHat};

    explicit SnowmanStylePalette(const SnowmanStyle& style, QWidget* parent = nullptr);

    // The dress shown. These hide QWidget's style()/setStyle(QStyle*); QWidget::style() still names
    // the widget style.
    const SnowmanStyle& style() const { return style_; }
    void setStyle(const SnowmanStyle& style);
    using QWidget::setStyle;

    // "None", "Santa", "Beanie", "Top hat".
    static QString hatTitle(std::optional<SnowmanStyle::Hat> hat);
    // Every word's first letter upper case, the rest lower case.
    static QString capitalized(std::string_view raw);

    // The buttons in row order, for keyboard and assistive use and for tests.
    const std::vector<QAbstractButton*>& hatButtons() const { return hatButtons_; }
    const std::vector<QAbstractButton*>& faceButtons() const { return faceButtons_; }
    const std::vector<QAbstractButton*>& bodyButtons() const { return bodyButtons_; }
    const std::vector<QAbstractButton*>& scarfButtons() const { return scarfButtons_; }

signals:
    void styleChanged(const quill::SnowmanStyle& style);

private:
    void choose(const SnowmanStyle& next);
    void sync();

    SnowmanStyle style_;
    std::vector<QAbstractButton*> hatButtons_;
    std::vector<QAbstractButton*> faceButtons_;
    std::vector<QAbstractButton*> bodyButtons_;
    std::vector<QAbstractButton*> scarfButtons_;
};

}  // namespace quill
