#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "main/update/UpdateConfiguration.h"
#include "main/update/UpdateFeed.h"
#include "platform/core/UserDefaults.h"

class QNetworkReply;

namespace quill {

// Our small update service: it fetches the feed, finds the newest release and tells the user when
// it is newer than this build, offering to open its page. It never downloads or runs anything.
// The automatic-check setting is stored in the user's defaults; while it is on, a check runs at
// most once a day.
class UpdateFeedController final : public QObject {
    Q_OBJECT
public:
    // How the outcome reaches the user; the application shows dialogs.
    class UserDriver {
    public:
        virtual ~UserDriver() = default;
        virtual void showUpdateAvailable(const UpdateFeed::Release& release, const QString& currentVersion) = 0;
        virtual void showUpToDate(const QString& currentVersion) = 0;
        virtual void showCheckFailed() = 0;
    };

    static constexpr const char* automaticChecksKey = "update-automatic-checks";
    static constexpr const char* lastCheckKey = "update-last-check";
    // The first automatic check waits a little so that it does not compete with the launch.
    static constexpr int launchDelayMilliseconds = 10'000;
    // How often the due time is looked at; wall-clock time decides, so sleep does not skew it.
    static constexpr int pollIntervalMilliseconds = 60 * 60 * 1000;
    static constexpr int transferTimeoutMilliseconds = 30'000;
    static constexpr int maximumRedirects = 5;

    // `permitsLoopback` must match the configuration's; it also governs redirects. Without a driver
    // the outcome is shown in message boxes. The wall clock (seconds since the epoch) can be replaced.
    UpdateFeedController(UpdateConfiguration configuration, QString currentVersion, UserDefaults& defaults,
                         bool permitsLoopback = false, std::unique_ptr<UserDriver> driver = nullptr,
                         QObject* parent = nullptr);
    ~UpdateFeedController() override;

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);

    bool isChecking() const;
    const UpdateConfiguration& configuration() const { return configuration_; }

    void setClock(std::function<double()> now) { now_ = std::move(now); }

public slots:
    // The user asked: the outcome is always reported.
    void checkForUpdates();
    // An automatic check when one is due: only a newer release is reported.
    void checkIfDue();

signals:
    void checkFinished(UpdateFeed::Outcome outcome);

private:
    void startCheck(bool userInitiated);
    void finishCheck();
    void scheduleAutomaticChecks();

    UpdateConfiguration configuration_;
    QString currentVersion_;
    UserDefaults& defaults_;
    bool permitsLoopback_;
    std::unique_ptr<UserDriver> driver_;
    std::function<double()> now_;
    QNetworkAccessManager network_;
    QTimer poll_;
    QPointer<QNetworkReply> reply_;
    QByteArray body_;
    bool tooLarge_ = false;
    bool userInitiated_ = false;
};

}  // namespace quill
