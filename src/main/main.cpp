#include <xcb/xcb.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "main/AppController.h"
#include "main/QtOverlayPlatform.h"
#include "main/SingleInstance.h"
#include "platform/core/FileDefaults.h"
#include "platform/desktop/ReopenChannel.h"
#include "platform/desktop/TerminationSignals.h"

namespace {

constexpr int coalesceMs = 200;

const char* const failureMessage = "Quillmere couldn’t start";
const char* const failureDetail =
    "It couldn’t access its application support folder. Check your access to that folder and try again.";

// True when the windowing system Qt will use can be reached. Snow needs X11; without an explicit
// platform choice Qt is asked for it.
bool displayAvailable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb")) return true;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = c && xcb_connection_has_error(c) == 0;
    if (c) xcb_disconnect(c);
    return ok;
}

int reportStartupFailure(bool hasDisplay, int& argc, char** argv) {
    if (!hasDisplay) {
        std::fprintf(stderr, "%s\n%s\n", failureMessage, failureDetail);
        return 1;
    }
    QApplication app(argc, argv);
    QMessageBox alert;
    alert.setWindowTitle(QStringLiteral("Quillmere"));
    alert.setIcon(QMessageBox::Warning);
    alert.setText(QString::fromUtf8(failureMessage));
    alert.setInformativeText(QString::fromUtf8(failureDetail));
    alert.exec();
    return 1;
}

int handOver(int& argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The running copy may still be starting up; give it a moment to listen.
    bool answered = false;
    for (int attempt = 0; attempt < 20 && !answered; ++attempt) {
        answered = quill::ReopenChannel::sendRequest(500);
        if (!answered) QThread::msleep(100);
    }
    // One line, so that a start from a terminal does not look like it did nothing.
    std::fputs(answered ? "Quillmere is already running; it opens its Settings window.\n"
                        : "Quillmere is already running, but it did not answer.\n",
               stderr);
    return 0;
}

enum class CommandLine { run, exitOk, exitUsage };

// --help and --version answer and end here, before anything touches a running copy or the
// display; anything else on the command line is a mistake.
CommandLine readCommandLine(int& argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmere"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILL_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Lets snow fall over the X11 desktop. It lives in the tray; "
                       "starting it again while it runs opens its Settings window."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QString usage = parser.helpText();
    const bool parsed = parser.parse(QCoreApplication::arguments());
    if (parsed && parser.isSet(help)) {
        std::fputs(usage.toLocal8Bit().constData(), stdout);
        return CommandLine::exitOk;
    }
    if (parsed && parser.isSet(version)) {
        std::printf("quillmere %s\n", QUILL_VERSION);
        return CommandLine::exitOk;
    }
    if (parsed && parser.positionalArguments().isEmpty()) return CommandLine::run;
    const QString problem = parsed
                                ? QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first())
                                : parser.errorText();
    std::fprintf(stderr, "quillmere: %s\n\n%s", problem.toLocal8Bit().constData(), usage.toLocal8Bit().constData());
    return CommandLine::exitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    switch (readCommandLine(argc, argv)) {
        case CommandLine::exitOk:
            return 0;
        case CommandLine::exitUsage:
            return 2;
        case CommandLine::run:
            break;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    const bool hasDisplay = displayAvailable();

    std::optional<quill::SingleInstance> instance;
    try {
        instance = quill::SingleInstance::acquire();
    } catch (const std::exception&) {
        return reportStartupFailure(hasDisplay, argc, argv);
    }
    if (!instance) return handOver(argc, argv);

    if (!hasDisplay) {
        std::fprintf(stderr, "Quillmere needs an X11 display; none could be opened (is DISPLAY set?).\n");
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillmere"));
    QApplication::setQuitOnLastWindowClosed(false);

    // The user's defaults. Changes are coalesced for a moment, so a burst of them (a slider being
    // dragged) writes the file once; whatever is pending is written when the run ends.
    std::unique_ptr<quill::UserDefaults> defaults;
    if (auto path = quill::FileDefaults::standardPath()) {
        defaults = std::make_unique<quill::FileDefaults>(
            *path, [](std::function<void()> job) { QTimer::singleShot(coalesceMs, qApp, std::move(job)); });
    } else {
        defaults = std::make_unique<quill::MemoryDefaults>();
    }
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&defaults] { defaults->flush(); });

    // SIGTERM, SIGINT and SIGHUP quit through the event loop; the defaults are written first, in
    // case the loop never gets to end.
    quill::TerminationSignals termination([&defaults](int) {
        defaults->flush();
        QCoreApplication::quit();
    });

    quill::AppController controller(*defaults, quill::makeQtOverlayPlatform());
    quill::ReopenChannel reopen;
    reopen.listen([&controller] { controller.handleReopen(); });
    controller.applicationDidFinishLaunching();

    QApplication::exec();
    defaults->flush();
    return 0;
}
