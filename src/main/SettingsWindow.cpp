#include "main/SettingsWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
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
    qApp->installEventFilter(this);
}

SnowSettingsWindow::~SnowSettingsWindow() {
    if (qApp) qApp->removeEventFilter(this);
}

void SnowSettingsWindow::setContent(QWidget* content) {
    content->setFixedSize(contentWidth, contentHeight);
    setCentralWidget(content);
}

void SnowSettingsWindow::setStorageNotice(const QString& text) {
    if (!storageNotice_) {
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
        if (!first || first->window() != this) first = this;
        if (watched == first && finishDecorationEditing && finishDecorationEditing()) return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void SnowSettingsWindow::closeEvent(QCloseEvent* event) {
    if (willClose) willClose();
    QMainWindow::closeEvent(event);
}

namespace {

class Badge : public QWidget {
public:
    explicit Badge(QWidget* parent) : QWidget(parent) { setFixedSize(64, 64); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, height());
        sky.setColorAt(0, QColor(86, 150, 220));
        sky.setColorAt(1, QColor(38, 84, 160));
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
        p.fillPath(shape, sky);
        p.drawPixmap(8, 8, snowflakePixmap(48, Qt::white));
    }
};

}  // namespace

QWidget* makeSettingsHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 20, 20, 12);
    row->setSpacing(14);
    row->addWidget(new Badge(header));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(QStringLiteral("Quillmere"), header);
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    nameFont.setBold(true);
    name->setFont(nameFont);
    name->setObjectName(QStringLiteral("app-name"));
    auto* version = new QLabel(QStringLiteral("Version ") + QStringLiteral(QUILL_VERSION), header);
    version->setObjectName(QStringLiteral("app-version"));
    version->setForegroundRole(QPalette::PlaceholderText);
    texts->addStretch();
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addStretch();
    row->addLayout(texts);
    row->addStretch();
    return header;
}

}  // namespace quill
