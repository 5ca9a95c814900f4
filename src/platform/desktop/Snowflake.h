#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace quill {

// The application's snowflake, drawn rather than loaded: six arms with two pairs of branches.
QImage snowflakeImage(int size, const QColor& color);
QPixmap snowflakePixmap(int size, const QColor& color);
// The application's icon: the white snowflake on a rounded square of winter sky, as the
// Settings window's header shows it.
QImage snowflakeBadge(int size);
// An icon with the usual tray and badge sizes.
QIcon snowflakeIcon(const QColor& color);

}  // namespace quill
