#pragma once

#include <QWidget>

#include "decorations/DecorationKind.h"

namespace quill {

// A still picture of a decoration kind at a fixed size: the palette cells show it at 48 × 48
// (96 × 48 for the light string), the inspector's title row at 30 × 36. It never animates.
class DecorationThumbnailView : public QWidget {
    Q_OBJECT
public:
    DecorationThumbnailView(DecorationKind kind, QSize size, QWidget* parent = nullptr);

    DecorationKind kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DecorationKind kind_;
};

}  // namespace quill
