#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "main/update/UpdateFeedController.h"
#include "platform/core/UserDefaults.h"

class QAction;

namespace quill {

// Decides at start-up whether the update service may run at all, and builds its menu items.
// The service runs only when the build's feed address and public key pass UpdateConfiguration;
// otherwise "Check for Updates…" is disabled and says why in its tool tip.
class AppUpdater final : public QObject {
    Q_OBJECT
public:
    // The build's information entries: where the service reads its feed and key, and the version.
    struct Bundle {
        std::string feed;
        std::string publicKey;
        std::string version;
        bool operator==(const Bundle&) const = default;
        // The entries this build was configured with (empty feed and key by default).
        static Bundle main();
    };

    static constexpr const char* checkTitle = "Check for Updates…";
    static constexpr const char* automaticChecksTitle = "Automatically Check for Updates";
    static constexpr const char* notConfiguredToolTip = "The update service is not configured for this private build.";

    // The settings live in `defaults`, which must outlive the updater. `driver` replaces the dialogs.
    AppUpdater(const Bundle& bundle, UserDefaults& defaults,
               std::unique_ptr<UpdateFeedController::UserDriver> driver = nullptr, QObject* parent = nullptr);
    ~AppUpdater() override;

    // Set once here and never changed; null when the configuration is missing or invalid.
    UpdateFeedController* controller() const { return controller_.get(); }

    // Each call builds a fresh item owned by `parent`.
    QAction* menuItem(QObject* parent);
    QAction* automaticChecksItem(QObject* parent);

    // Flips the stored automatic-check setting; nothing without a controller.
    void toggleAutomaticChecks();

    // Shows the setting on an automatic-check item (checked only with a controller and the setting
    // on) and answers whether the item is enabled: exactly when a controller exists.
    bool validateMenuItem(QAction* item) const;

private:
    std::unique_ptr<UpdateFeedController> controller_;
};

}  // namespace quill
