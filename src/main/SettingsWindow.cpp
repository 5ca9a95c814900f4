#include "main/SettingsWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>

#include "platform/desktop/Snowflake.h"

namespace quill {

SnowSettingsWindow::SnowSettingsWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowIcon(snowflakeIcon(QColor(70, 130, 200)));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    qApp->installEventFilter(this);
}

SnowSettingsWindow::~SnowSettingsWindow() {
    if (qApp) qApp->removeEventFilter(this);
}

void SnowSettingsWindow::setContent(QWidget* content) {
    content->setFixedSize(contentWidth, contentHeight);
    setCentralWidget(content);
}

bool SnowSettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The filter sees the key once per receiver on its way up; offer it at the first one.
        QWidget* first = QApplication::focusWidget();
        if (!first || first->window() != this) first = this;
        if (watched == first && finishDecorationEditing && finishDecorationEditing()) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void SnowSettingsWindow::closeEvent(QCloseEvent* event) {
    if (willClose) willClose();
    QMainWindow::closeEvent(event);
}

}  // namespace quill
