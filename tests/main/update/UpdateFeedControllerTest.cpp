#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <vector>

#include "main/update/UpdateFeedController.h"
#include "main/update/UpdateTestSupport.h"

namespace quill {
namespace {

using UpdateFeed::Outcome;

// A one-page HTTP server on 127.0.0.1: answers every request with the response `respond` builds.
class FeedServer {
public:
    std::function<QByteArray(const QByteArray& path)> respond;
    std::vector<QByteArray> paths;

    FeedServer() {
        server_.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    request_[socket] += socket->readAll();
                    const QByteArray& text = request_[socket];
                    if (!text.contains("\r\n\r\n")) return;
                    const QByteArray path = text.split(' ').value(1);
                    // A later socket can reuse this address once this one is deleted.
                    request_.erase(socket);
                    paths.push_back(path);
                    socket->write(respond(path));
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }

    static QByteArray ok(const QByteArray& body, bool withLength = true) {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nConnection: close\r\n";
        if (withLength) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return head + "\r\n" + body;
    }

private:
    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> request_;
};

struct Shown {
    std::vector<std::string> calls;
    std::optional<UpdateFeed::Release> release;
};

class RecordingDriver final : public UpdateFeedController::UserDriver {
public:
    explicit RecordingDriver(Shown& shown) : shown_(shown) {}
    void showUpdateAvailable(const UpdateFeed::Release& r, const QString& current) override {
        shown_.calls.push_back("available " + r.version.toStdString() + " over " + current.toStdString());
        shown_.release = r;
    }
    void showUpToDate(const QString& current) override {
        shown_.calls.push_back("up to date " + current.toStdString());
    }
    void showCheckFailed() override { shown_.calls.push_back("failed"); }

private:
    Shown& shown_;
};

QByteArray feed(const char* version) {
    return QByteArray("<rss version=\"2.0\"><channel><item><version>") + version +
           "</version><link>https://example.org/get</link></item></channel></rss>";
}

class UpdateCheck : public ::testing::Test {
protected:
    test::ApplicationScope application;

    std::unique_ptr<UpdateFeedController> makeController(const char* path = "/feed.xml") {
        auto configuration = UpdateConfiguration::create(server.url(path).toStdString(), test::base64OfBytes(32), true);
        EXPECT_TRUE(configuration);
        auto controller = std::make_unique<UpdateFeedController>(*configuration, "1.2.0", defaults, true,
                                                                 std::make_unique<RecordingDriver>(shown));
        controller->setClock([this] { return now; });
        QObject::connect(controller.get(), &UpdateFeedController::checkFinished,
                         [this](Outcome o) { outcomes.push_back(o); });
        return controller;
    }

    // Starts a check the user asked for and waits for its outcome.
    Outcome checkNow(UpdateFeedController& controller) {
        const auto before = outcomes.size();
        controller.checkForUpdates();
        EXPECT_TRUE(test::spinUntil([&] { return outcomes.size() > before; }));
        return outcomes.empty() ? Outcome::failed : outcomes.back();
    }

    FeedServer server;
    MemoryDefaults defaults;
    Shown shown;
    std::vector<Outcome> outcomes;
    double now = 1'800'000'000;
};

TEST_F(UpdateCheck, ReportsANewerReleaseWithItsLink) {
    server.respond = [](const QByteArray&) { return FeedServer::ok(feed("1.10.0")); };
    auto controller = makeController();
    EXPECT_EQ(checkNow(*controller), Outcome::updateAvailable);
    ASSERT_EQ(shown.calls, std::vector<std::string>{"available 1.10.0 over 1.2.0"});
    EXPECT_EQ(shown.release->link, QUrl("https://example.org/get"));
    EXPECT_EQ(server.paths, std::vector<QByteArray>{"/feed.xml"});
    EXPECT_EQ(defaults.doubleValue(UpdateFeedController::lastCheckKey), now);
}

TEST_F(UpdateCheck, TellsTheUserWhatAManualCheckFound) {
    struct Case {
        QByteArray response;
        std::string shown;
    };
    const QByteArray huge(UpdateFeed::maximumFeedBytes + 1, ' ');
    const Case cases[] = {
        {FeedServer::ok(feed("1.2")), "up to date 1.2.0"},
        {FeedServer::ok(feed("1.1.9")), "up to date 1.2.0"},
        {FeedServer::ok("<!DOCTYPE rss SYSTEM \"file:///etc/hostname\">" + feed("9.0")), "failed"},
        {FeedServer::ok(feed("9.0") + huge), "failed"},         // announced as too large
        {FeedServer::ok(feed("9.0") + huge, false), "failed"},  // too large without a length
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", "failed"},
        {"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", "failed"},
        {"garbage", "failed"},
    };
    for (const auto& c : cases) {
        shown.calls.clear();
        server.respond = [&](const QByteArray&) { return c.response; };
        auto controller = makeController();
        checkNow(*controller);
        EXPECT_EQ(shown.calls, std::vector<std::string>{c.shown}) << c.response.left(80).toStdString();
    }
}

TEST_F(UpdateCheck, RedirectsMustKeepToTheFeedRule) {
    server.respond = [this](const QByteArray& path) -> QByteArray {
        if (path == "/moved.xml")
            return "HTTP/1.1 302 Found\r\nLocation: " + server.url("/feed.xml").toUtf8() +
                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        if (path == "/away.xml")
            return "HTTP/1.1 302 Found\r\nLocation: http://localhost:" + server.url("").section(':', 2).toUtf8() +
                   "/feed.xml\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        return FeedServer::ok(feed("2.0"));
    };
    auto followed = makeController("/moved.xml");
    EXPECT_EQ(checkNow(*followed), Outcome::updateAvailable);
    EXPECT_EQ(server.paths, (std::vector<QByteArray>{"/moved.xml", "/feed.xml"}));

    server.paths.clear();
    auto refused = makeController("/away.xml");
    EXPECT_EQ(checkNow(*refused), Outcome::failed);
    EXPECT_EQ(server.paths, std::vector<QByteArray>{"/away.xml"});
}

TEST_F(UpdateCheck, AutomaticChecksRunOnceADayAndStayQuietUnlessThereIsAnUpdate) {
    server.respond = [](const QByteArray&) { return FeedServer::ok(feed("1.2.0")); };
    auto controller = makeController();

    controller->checkIfDue();  // the setting is off
    EXPECT_FALSE(controller->isChecking());

    controller->setAutomaticallyChecksForUpdates(true);
    EXPECT_EQ(defaults.boolValue(UpdateFeedController::automaticChecksKey), true);
    controller->checkIfDue();  // never checked before
    ASSERT_TRUE(controller->isChecking());
    ASSERT_TRUE(test::spinUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes.back(), Outcome::upToDate);
    EXPECT_TRUE(shown.calls.empty());  // silent: nothing new

    now += UpdateFeed::checkInterval - 1;
    controller->checkIfDue();
    EXPECT_FALSE(controller->isChecking());

    now += 1;
    server.respond = [](const QByteArray&) { return FeedServer::ok(feed("1.3.0")); };
    controller->checkIfDue();
    ASSERT_TRUE(test::spinUntil([&] { return outcomes.size() == 2; }));
    EXPECT_EQ(shown.calls, std::vector<std::string>{"available 1.3.0 over 1.2.0"});
}

TEST_F(UpdateCheck, AskingDuringASilentCheckReportsItsOutcome) {
    server.respond = [](const QByteArray&) { return FeedServer::ok(feed("1.2.0")); };
    auto controller = makeController();
    controller->setAutomaticallyChecksForUpdates(true);
    controller->checkIfDue();
    controller->checkForUpdates();
    ASSERT_TRUE(test::spinUntil([&] { return !outcomes.empty(); }));
    EXPECT_EQ(shown.calls, std::vector<std::string>{"up to date 1.2.0"});
    EXPECT_EQ(server.paths.size(), 1u);
}

}  // namespace
}  // namespace quill
