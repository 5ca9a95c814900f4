#pragma once

#include <QApplication>

namespace quill::testing {

// One QApplication for the whole test program, made on first use (offscreen platform).
inline QApplication& testApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static char name[] = "tests_app";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace quill::testing
