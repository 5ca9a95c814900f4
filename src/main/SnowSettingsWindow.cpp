/*
 * Hosts the settings content at a fixed size and shows up to two notices in a shared status bar.
 * Both notice setters go through setNotice(), which creates a label on first use and shows the bar
 * while either label has text. An application-wide event filter offers Escape to
 * finishDecorationEditing before the focused widget handles it.
 */
#include "main/SnowSettingsWindow.h"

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
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Keys go to the focused child, not to the window, so the filter has to sit on the
    // application.
    qApp->installEventFilter(this);
}

SnowSettingsWindow::~SnowSettingsWindow() {
    if (qApp) qApp->removeEventFilter(this);
}

void SnowSettingsWindow::setContent(QWidget* content) {
    content->setFixedSize(contentWidth, contentHeight);
    // The main window takes ownership and deletes the previous central widget, so old pointers to
    // it become invalid.
    setCentralWidget(content);
}

void SnowSettingsWindow::setStorageNotice(const QString& text) {
    setNotice(storageNotice_, QStringLiteral("storage-notice"), text);
}

void SnowSettingsWindow::setCompositorNotice(const QString& text) {
    setNotice(compositorNotice_, QStringLiteral("compositor-notice"), text);
}

// The label is passed by reference so that a newly created one is stored in the caller's member
// and reused next time.
void SnowSettingsWindow::setNotice(QLabel*& label, const QString& name, const QString& text) {
    if (!label) {
        if (text.isEmpty()) return;
        label = new QLabel(this);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(12, 4, 12, 6);
        label->setFixedWidth(contentWidth);
        statusBar()->addWidget(label, 1);
        statusBar()->setSizeGripEnabled(false);
    }
    label->setText(text);
    // The bar may stay open for the other notice, so an emptied label has to be hidden by itself.
    label->setVisible(!text.isEmpty());
    // Tests the text, not isVisible(), which is false for every child while the window is hidden;
    // a notice set before showing would otherwise hide the bar.
    const auto shows = [](const QLabel* l) { return l && !l->text().isEmpty(); };
    statusBar()->setVisible(shows(storageNotice_) || shows(compositorNotice_));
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
    // Runs while the window is still on screen, before the base class handles the close.
    if (willClose) willClose();
    QMainWindow::closeEvent(event);
}

}  // namespace quill
