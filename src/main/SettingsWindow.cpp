/*
 * Builds a fixed-size settings window around one content widget, with an optional notice in the
 * status bar. An event filter on the whole application gives finishDecorationEditing the first
 * chance at Escape, and willClose runs before a close goes through. Both callbacks may be left
 * empty.
 */
#include "main/SettingsWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStatusBar>
#include <QVBoxLayout>

#include "platform/desktop/Snowflake.h"

namespace quill {

SnowSettingsWindow::SnowSettingsWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowIcon(snowflakeIcon(QColor(70, 130, 200)));
    // The window follows its layout's size hint, so it cannot be dragged larger but still adapts
    // when the status bar appears.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    qApp->installEventFilter(this);
}

SnowSettingsWindow::~SnowSettingsWindow() {
    // qApp is null if the application object was destroyed first.
    if (qApp) qApp->removeEventFilter(this);
}

void SnowSettingsWindow::setContent(QWidget* content) {
    content->setFixedSize(contentWidth, contentHeight);
    setCentralWidget(content);
}

void SnowSettingsWindow::setStorageNotice(const QString& text) {
    if (!storageNotice_) {
        // Until there is a first text, neither the label nor the status bar is created.
        if (text.isEmpty()) return;
        storageNotice_ = new QLabel(this);
        storageNotice_->setObjectName(QStringLiteral("storage-notice"));
        storageNotice_->setWordWrap(true);
        storageNotice_->setTextFormat(Qt::PlainText);
        storageNotice_->setContentsMargins(12, 4, 12, 6);
        storageNotice_->setFixedWidth(contentWidth);
        statusBar()->addWidget(storageNotice_, 1);
        statusBar()->setSizeGripEnabled(false);
    }
    storageNotice_->setText(text);
    statusBar()->setVisible(!text.isEmpty());
}

bool SnowSettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The filter sees the key once per receiver on its way up; offer it at the first one.
        QWidget* first = QApplication::focusWidget();
        // With focus nowhere or in another window, only a key sent to this window itself counts.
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
