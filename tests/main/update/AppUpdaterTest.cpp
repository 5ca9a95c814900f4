#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "main/update/AppUpdater.h"
#include "main/update/UpdateMenu.h"
#include "main/update/UpdateTestSupport.h"

namespace quill {
namespace {

const AppUpdater::Bundle configured{"https://updates.example.org/quillmere/feed.xml", test::base64OfBytes(32, 1),
                                    "1.0.0"};

class AppUpdaterMenus : public ::testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }

    // The application menu and the status menu, each with its own copies of the items.
    struct TwoMenus {
        QMenu application, status;
        UpdateMenu::Items applicationItems, statusItems;
        TwoMenus(AppUpdater& updater)
            : applicationItems(UpdateMenu::addItems(application, updater)),
              statusItems(UpdateMenu::addItems(status, updater)) {}
        void open() {
            Q_EMIT application.aboutToShow();
            Q_EMIT status.aboutToShow();
        }
    };

    MemoryDefaults defaults;
};

TEST_F(AppUpdaterMenus, WithoutAControllerBothMenusShowDisabledItems) {
    std::vector<AppUpdater::Bundle> invalid = {
        {"", configured.publicKey, "1.0.0"},
        {configured.feed, "", "1.0.0"},
        {"http://127.0.0.1/feed.xml", configured.publicKey, "1.0.0"},  // loopback is never allowed here
        {configured.feed, test::base64OfBytes(31), "1.0.0"},
    };
    if (AppUpdater::Bundle::main().feed.empty()) invalid.push_back(AppUpdater::Bundle::main());  // a default build
    defaults.setBool(UpdateFeedController::automaticChecksKey, true);  // a stored setting changes nothing
    for (const auto& bundle : invalid) {
        SCOPED_TRACE(bundle.feed + " / " + bundle.publicKey);
        AppUpdater updater(bundle, defaults);
        EXPECT_EQ(updater.controller(), nullptr);
        TwoMenus menus(updater);
        menus.open();
        for (const auto& items : {menus.applicationItems, menus.statusItems}) {
            EXPECT_EQ(items.check->text(), "Check for Updates…");
            EXPECT_FALSE(items.check->isEnabled());
            EXPECT_EQ(items.check->toolTip(), "The update service is not configured for this private build.");
            EXPECT_EQ(items.automaticChecks->text(), "Automatically Check for Updates");
            EXPECT_FALSE(items.automaticChecks->isEnabled());
            EXPECT_FALSE(items.automaticChecks->isChecked());
        }
        EXPECT_TRUE(menus.application.toolTipsVisible());
        updater.toggleAutomaticChecks();
        EXPECT_EQ(defaults.boolValue(UpdateFeedController::automaticChecksKey), true);
    }
}

TEST_F(AppUpdaterMenus, WithAControllerBothMenusFollowTheStoredSetting) {
    AppUpdater updater(configured, defaults);
    ASSERT_NE(updater.controller(), nullptr);
    TwoMenus menus(updater);
    menus.open();
    for (const auto& items : {menus.applicationItems, menus.statusItems}) {
        EXPECT_TRUE(items.check->isEnabled());
        EXPECT_TRUE(items.check->toolTip().isEmpty() || items.check->toolTip() == items.check->text());
        EXPECT_TRUE(items.automaticChecks->isEnabled());
        EXPECT_FALSE(items.automaticChecks->isChecked());
    }

    // Chosen in the status menu: the application menu's copy shows it the next time it opens.
    menus.statusItems.automaticChecks->trigger();
    EXPECT_EQ(defaults.boolValue(UpdateFeedController::automaticChecksKey), true);
    EXPECT_TRUE(menus.statusItems.automaticChecks->isChecked());
    EXPECT_FALSE(menus.applicationItems.automaticChecks->isChecked());
    Q_EMIT menus.application.aboutToShow();
    EXPECT_TRUE(menus.applicationItems.automaticChecks->isChecked());

    // A change made elsewhere shows in both copies when their menus open.
    updater.controller()->setAutomaticallyChecksForUpdates(false);
    menus.open();
    EXPECT_FALSE(menus.applicationItems.automaticChecks->isChecked());
    EXPECT_FALSE(menus.statusItems.automaticChecks->isChecked());
}

TEST_F(AppUpdaterMenus, TogglingTwiceRestoresTheSetting) {
    for (bool initial : {false, true}) {
        defaults.setBool(UpdateFeedController::automaticChecksKey, initial);
        AppUpdater updater(configured, defaults);
        QMenu menu;
        const auto items = UpdateMenu::addItems(menu, updater);
        EXPECT_EQ(items.automaticChecks->isChecked(), initial);
        items.automaticChecks->trigger();
        EXPECT_EQ(items.automaticChecks->isChecked(), !initial);
        items.automaticChecks->trigger();
        EXPECT_EQ(items.automaticChecks->isChecked(), initial);
        EXPECT_EQ(defaults.boolValue(UpdateFeedController::automaticChecksKey), initial);
    }
}

TEST_F(AppUpdaterMenus, ValidationAnswersForAPlainItemToo) {
    AppUpdater without(AppUpdater::Bundle{}, defaults);
    AppUpdater with(configured, defaults);
    defaults.setBool(UpdateFeedController::automaticChecksKey, true);
    QAction item;
    item.setCheckable(true);
    EXPECT_FALSE(without.validateMenuItem(&item));
    EXPECT_FALSE(item.isChecked());
    EXPECT_TRUE(with.validateMenuItem(&item));
    EXPECT_TRUE(item.isChecked());
}

TEST_F(AppUpdaterMenus, CheckItemStartsACheck) {
    // An address literal (documentation range) so that no name lookup outlives the test.
    AppUpdater updater({"https://[2001:db8::1]/feed.xml", configured.publicKey, "1.0.0"}, defaults);
    QMenu menu;
    const auto items = UpdateMenu::addItems(menu, updater);
    EXPECT_FALSE(updater.controller()->isChecking());
    items.check->trigger();
    EXPECT_TRUE(updater.controller()->isChecking());  // dropped unanswered when the updater goes
}

}  // namespace
}  // namespace quill
