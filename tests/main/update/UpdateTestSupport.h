#pragma once

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <string>

namespace quill::test {

// Menus and network replies need an application object; each test process makes one.
inline void ensureApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "tests_app";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives for the whole process
}

// A first base or member that makes sure the application exists before any other member is built.
struct ApplicationScope {
    ApplicationScope() { ensureApplication(); }
};

// Runs the event loop until `done` holds or `timeoutMs` passes; answers `done()`.
template <class Predicate>
bool spinUntil(Predicate done, int timeoutMs = 10'000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

inline std::string base64OfBytes(int count, char fill = 0) { return QByteArray(count, fill).toBase64().toStdString(); }

}  // namespace quill::test
