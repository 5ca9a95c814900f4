#pragma once

#include <QWidget>
#include <functional>

#include "decorations/SnowmanStyle.h"

namespace quill {

class SnowmanStylePalette;

// The dress-up popover's content: a title over the style palette. `changed` is called with the new
// dress each time the user picks a different one, never for the dress it opened with.
class SnowmanPopoverContent : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentWidth = 330;
    static constexpr int padding = 16;
    static constexpr int spacing = 12;

    SnowmanPopoverContent(const SnowmanStyle& style, std::function<void(const SnowmanStyle&)> changed,
                          QWidget* parent = nullptr);

    const SnowmanStyle& snowmanStyle() const { return style_; }
    SnowmanStylePalette* picker() const { return picker_; }

private:
    SnowmanStyle style_;
    std::function<void(const SnowmanStyle&)> changed_;
    SnowmanStylePalette* picker_;
};

}  // namespace quill
