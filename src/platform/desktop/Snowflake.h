#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace quill {

// The application's snowflake, drawn rather than loaded: six arms with two pairs of branches.
QPixmap snowflakePixmap(int size, const QColor& color);
// An icon with the usual tray and badge sizes.
QIcon snowflakeIcon(const QColor& color);

}  // namespace quill
