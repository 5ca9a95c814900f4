// Draws the application's icon into an icon theme tree for installing:
// FOLDER/hicolor/NxN/apps/quillmere.png for the usual sizes.
//
//   quill-icon FOLDER

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "platform/desktop/Snowflake.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quill-icon FOLDER\n");
        return 2;
    }
    // Drawing needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(folder) || !quill::snowflakeBadge(size).save(folder + QStringLiteral("/quillmere.png"))) {
            std::fprintf(stderr, "quill-icon: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
