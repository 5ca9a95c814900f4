/*
 * Fetches the update feed, on request or on a timer, and tells the user what came of it.
 * startCheck resets the per-check state and sends the request; the reply's signals then fill body_
 * or abort the transfer. A finished or aborted reply ends in finishCheck, which has UpdateFeed
 * judge the body and calls the driver. A non-null reply_ marks a running check and keeps a second
 * one from starting. The automatic setting and the time of the last check live in the defaults, so
 * both outlast the controller.
 */
#include "main/update/UpdateFeedController.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QMessageBox>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QSslConfiguration>
#include <QSslSocket>

namespace quill {

namespace {

// Used when the constructor gets no driver. The boxes are shown without waiting for an answer, so
// finishCheck goes on at once, and each box deletes itself when closed.
class MessageBoxDriver final : public UpdateFeedController::UserDriver {
public:
    void showUpdateAvailable(const UpdateFeed::Release& release, const QString& currentVersion) override {
        auto* box =
            makeBox(QMessageBox::Information, QStringLiteral("A new version of Quillmere is available"),
                    QStringLiteral("Quillmere %1 is available. You have %2.").arg(release.version, currentVersion));
        if (UpdateFeed::isOpenableLink(release.link)) {
            auto* open = box->addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
            box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
            box->setDefaultButton(open);
            const QUrl link = release.link;
            // The click comes after this call has returned and finishCheck's release is gone, so
            // the link is captured as a copy.
            QObject::connect(box, &QMessageBox::buttonClicked, box, [open, link](QAbstractButton* clicked) {
                if (clicked == open) QDesktopServices::openUrl(link);
            });
        } else {
            box->addButton(QMessageBox::Ok);
        }
        present(box);
    }

    void showUpToDate(const QString& currentVersion) override {
        auto* box = makeBox(QMessageBox::Information, QStringLiteral("You’re up to date"),
                            QStringLiteral("Quillmere %1 is the newest version available.").arg(currentVersion));
        box->addButton(QMessageBox::Ok);
        present(box);
    }

    void showCheckFailed() override {
        auto* box = makeBox(QMessageBox::Warning, QStringLiteral("Quillmere couldn’t check for updates"),
                            QStringLiteral("Check your internet connection and try again later."));
        box->addButton(QMessageBox::Ok);
        present(box);
    }

private:
    static QMessageBox* makeBox(QMessageBox::Icon icon, const QString& text, const QString& informative) {
        auto* box = new QMessageBox(icon, QStringLiteral("Software Update"), text, QMessageBox::NoButton);
        box->setInformativeText(informative);
        box->setAttribute(Qt::WA_DeleteOnClose);
        return box;
    }

    // Not modal: the tray application has no window of its own to block.
    static void present(QMessageBox* box) {
        box->show();
        box->raise();
        box->activateWindow();
    }
};

// Wall time in seconds, because the stored last check is compared with it in later runs too, where
// a timer counted from program start would mean nothing.
double wallClock() { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

}  // namespace

UpdateFeedController::UpdateFeedController(UpdateConfiguration configuration, QString currentVersion,
                                           UserDefaults& defaults, bool permitsLoopback,
                                           std::unique_ptr<UserDriver> driver, QObject* parent)
    : QObject(parent),
      configuration_(std::move(configuration)),
      currentVersion_(std::move(currentVersion)),
      defaults_(defaults),
      permitsLoopback_(permitsLoopback),
      driver_(driver ? std::move(driver) : std::make_unique<MessageBoxDriver>()),
      now_(wallClock) {
    // Under this policy a redirect waits for redirectAllowed, which leaves the decision to the
    // handler in startCheck.
    network_.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    network_.setTransferTimeout(transferTimeoutMilliseconds);
    poll_.setInterval(pollIntervalMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &UpdateFeedController::checkIfDue);
    // Comes last because it may start poll_, whose interval and slot must be set by then.
    scheduleAutomaticChecks();
}

UpdateFeedController::~UpdateFeedController() {
    if (reply_) {
        // Disconnected first, because abort emits finished, and finishCheck could then open a
        // dialog for a controller that is being destroyed.
        reply_->disconnect(this);
        reply_->abort();
    }
}

bool UpdateFeedController::isChecking() const { return !reply_.isNull(); }

bool UpdateFeedController::automaticallyChecksForUpdates() const {
    return defaults_.boolValue(automaticChecksKey).value_or(false);
}

void UpdateFeedController::setAutomaticallyChecksForUpdates(bool on) {
    defaults_.setBool(automaticChecksKey, on);
    scheduleAutomaticChecks();
}

void UpdateFeedController::scheduleAutomaticChecks() {
    if (!automaticallyChecksForUpdates()) {
        poll_.stop();
        return;
    }
    // Setting an already active option again neither restarts the timer nor queues another early
    // check. If the setting is switched off before the single shot fires, checkIfDue reads it
    // again and does nothing.
    if (!poll_.isActive()) {
        poll_.start();
        QTimer::singleShot(launchDelayMilliseconds, this, &UpdateFeedController::checkIfDue);
    }
}

void UpdateFeedController::checkForUpdates() {
    if (isChecking()) {
        userInitiated_ = true;  // a silent check already running now reports its outcome
        return;
    }
    // A check by hand skips the due test but still records its time, so it also puts off the next
    // automatic one.
    startCheck(true);
}

void UpdateFeedController::checkIfDue() {
    if (isChecking() || !automaticallyChecksForUpdates()) return;
    if (!UpdateFeed::isCheckDue(defaults_.doubleValue(lastCheckKey), now_())) return;
    startCheck(false);
}

void UpdateFeedController::startCheck(bool userInitiated) {
    userInitiated_ = userInitiated;
    // Must be cleared before the request: old bytes would end up in front of the new document, and
    // an old tooLarge_ would fail the new check.
    body_.clear();
    tooLarge_ = false;
    // Counted when it starts, so a feed that keeps failing is not asked again before the day is out.
    defaults_.setDouble(lastCheckKey, now_());

    QNetworkRequest request(configuration_.feed);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    // A cached copy could hide a release published since.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
#if QT_CONFIG(ssl)
    // Qt's default already checks the peer; stated here so that nobody loosens it by accident.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::SecureProtocols);
    request.setSslConfiguration(tls);
#endif
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Quillmere/%1").arg(currentVersion_));
    QNetworkReply* reply = network_.get(request);
    reply_ = reply;

    // A redirect must satisfy the same rule as the feed itself.
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        // A refused target ends in finishCheck with an error, so it counts as a failed check.
        if (UpdateConfiguration::acceptsLocation(target, permitsLoopback_))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Stops early on the announced length. The header may be missing, so the bytes are counted
        // on arrival as well.
        if (length.isValid() && length.toLongLong() > UpdateFeed::maximumFeedBytes) {
            // Set before abort, which can run finishCheck before it returns.
            tooLarge_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        // Reads at most one byte past the limit, enough to tell too large from exactly full. With
        // 1048000 bytes held, up to 577 more are taken; a body of 1048576 bytes still passes.
        body_ += reply->read(UpdateFeed::maximumFeedBytes + 1 - body_.size());
        if (body_.size() > UpdateFeed::maximumFeedBytes) {
            tooLarge_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, &UpdateFeedController::finishCheck);
}

void UpdateFeedController::finishCheck() {
    QNetworkReply* reply = reply_;
    if (!reply) return;
    // Cleared before the driver and checkFinished run, so a check started from either is not taken
    // for one already running. The reply is deleted later because this runs inside its own signal.
    reply_ = nullptr;
    reply->deleteLater();

    std::optional<UpdateFeed::Release> newest;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without an HTTP answer the status reads as 0, so it fails here like any status other than
    // 200.
    if (reply->error() == QNetworkReply::NoError && status == 200 && !tooLarge_) {
        // Takes what the readyRead handler has not yet collected, under the same limit;
        // newestRelease refuses a body one byte over.
        body_ += reply->read(UpdateFeed::maximumFeedBytes + 1 - body_.size());
        newest = UpdateFeed::newestRelease(body_);
    }
    body_.clear();

    const auto outcome = UpdateFeed::assess(newest, currentVersion_.toStdString());
    // A new version is shown even after a silent check; the other outcomes are shown only when the
    // user asked. This outcome implies that newest holds a release.
    if (outcome == UpdateFeed::Outcome::updateAvailable)
        driver_->showUpdateAvailable(*newest, currentVersion_);
    else if (userInitiated_ && outcome == UpdateFeed::Outcome::upToDate)
        driver_->showUpToDate(currentVersion_);
    else if (userInitiated_)
        driver_->showCheckFailed();
    Q_EMIT checkFinished(outcome);
}

}  // namespace quill
