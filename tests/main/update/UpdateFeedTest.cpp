/*
 * Drives the UpdateFeed functions with small hand-built RSS documents, version strings, links and
 * clock values, without touching the network. A document goes through newestRelease, which yields
 * an optional release; assess then weighs that optional against the running version, so a refused
 * document ends as a failed outcome. The tests share no state: documents are built afresh and the
 * current time is passed in as a number.
 */
#include <gtest/gtest.h>

#include "main/update/UpdateFeed.h"

namespace quill {
namespace {

using UpdateFeed::Outcome;

// Items are pasted in without escaping, so a test can pass nested or broken markup. An empty
// argument gives a well-formed feed that has no item.
QByteArray feedWith(const QByteArray& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\"><channel><title>Quillmere</title>" +
           items + "</channel></rss>";
}

QByteArray item(const char* version, const char* link = "https://example.org/download") {
    return QByteArray("<item><title>Quillmere</title><version>") + version + "</version><link>" + link +
           "</link></item>";
}

TEST(UpdateFeedVersion, ComparesNumericallyComponentByComponent) {
    struct Case {
        const char* a;
        const char* b;
        // 1 when a is newer, -1 when b is newer, 0 when they are equal, nullopt when no comparison
        // is possible.
        std::optional<int> order;
    };
    // Components compare as decimal numbers: 1.10.0 beats 1.9.9 because 10 > 9, and 010 is ten,
    // not octal eight. Missing components count as zero, so 1.2 equals 1.2.0. A component of nine
    // digits is accepted and one of ten refused; nine components are too many.
    const Case cases[] = {
        {"1.10.0", "1.9.9", 1},
        {"1.2", "1.2.0", 0},
        {"1.2.0.1", "1.2", 1},
        {"0.1.0", "0.1.0", 0},
        {"2", "10", -1},
        {"010", "9", 1},
        {"1..2", "1", std::nullopt},
        {"1.2a", "1", std::nullopt},
        {"", "1", std::nullopt},
        {"1.", "1", std::nullopt},
        {"-1", "1", std::nullopt},
        {" 1", "1", std::nullopt},
        {"1234567890", "1", std::nullopt},
        {"999999999.0", "1", 1},
        {"1.1.1.1.1.1.1.1.1", "1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(UpdateFeed::compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

TEST(UpdateFeedDocument, PicksTheItemWithTheHighestVersion) {
    // The highest version is neither first nor last, so picking by position would fail. The
    // invalid version is skipped without spoiling the rest, and the link must come from the same
    // item as the version.
    const auto release = UpdateFeed::newestRelease(feedWith(item("1.2.0", "https://example.org/1.2") +
                                                            item("1.10.0", "https://example.org/1.10") +
                                                            item("not-a-version") + item("1.9")));
    ASSERT_TRUE(release);
    EXPECT_EQ(release->version, "1.10.0");
    EXPECT_EQ(release->link, QUrl("https://example.org/1.10"));
}

TEST(UpdateFeedDocument, RefusesWhatIsNotAPlainFeed) {
    const QByteArray billionLaughs =
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
        "<rss><channel><item><version>&b;</version></item></channel></rss>";
    // The item is valid by itself, so the refusal has to come from the document type declaration.
    const QByteArray external =
        "<?xml version=\"1.0\"?><!DOCTYPE rss SYSTEM \"file:///etc/passwd\">"
        "<rss><channel><item><version>1.0</version></item></channel></rss>";
    // Several cases hold a perfectly good 2.0 item, so finding one is not enough: the root, the
    // nesting and the end of the document must be right too.
    const QByteArray cases[] = {
        billionLaughs,
        external,
        "<rss><channel><item><version>&undeclared;</version></item></channel></rss>",
        "<feed><channel>" + item("2.0") + "</channel></feed>",                    // not rss
        "<rss><channel>" + item("2.0") + "</channel>",                            // cut short
        feedWith("<item><version>2.<b>0</b></version></item>"),                   // markup inside a version
        feedWith("<item><version>" + QByteArray(65, '1') + "</version></item>"),  // too long
        feedWith(item("beta")),                                                   // no valid version anywhere
        feedWith(""),
        "<rss>" + item("2.0") + "</rss>",  // item outside a channel
        QByteArray(),
        "not xml at all",
    };
    for (const auto& doc : cases) EXPECT_FALSE(UpdateFeed::newestRelease(doc)) << doc.toStdString();
}

TEST(UpdateFeedDocument, IsBoundedInSize) {
    // The padding alone fills the limit, so adding the feed exceeds it. Spaces after the root
    // element are legal XML, which leaves size as the reason for refusal.
    QByteArray padding(UpdateFeed::maximumFeedBytes, ' ');
    const QByteArray small = feedWith(item("2.0"));
    EXPECT_TRUE(UpdateFeed::newestRelease(small));
    EXPECT_FALSE(UpdateFeed::newestRelease(small + padding));
}

TEST(UpdateFeedDocument, KeepsAReleaseWithoutAUsableLink) {
    const auto release =
        UpdateFeed::newestRelease(feedWith("<item><version> 3.0 </version><link>not a url</link></item>"));
    ASSERT_TRUE(release);
    // Surrounding spaces are trimmed before the version is judged; compareVersions itself refuses
    // them.
    EXPECT_EQ(release->version, "3.0");
    EXPECT_TRUE(release->link.isEmpty());
    EXPECT_EQ(UpdateFeed::assess(release, "2.0"), Outcome::updateAvailable);
}

TEST(UpdateFeedOutcome, ComparesWithTheRunningVersion) {
    const UpdateFeed::Release r{"1.2.0", QUrl("https://example.org")};
    EXPECT_EQ(UpdateFeed::assess(r, "1.1.9"), Outcome::updateAvailable);
    EXPECT_EQ(UpdateFeed::assess(r, "1.2"), Outcome::upToDate);
    // Running something newer than the feed offers is not an error.
    EXPECT_EQ(UpdateFeed::assess(r, "1.3"), Outcome::upToDate);
    // A running version that cannot be compared must not pass for up to date.
    EXPECT_EQ(UpdateFeed::assess(r, "dev"), Outcome::failed);
    EXPECT_EQ(UpdateFeed::assess(std::nullopt, "1.0"), Outcome::failed);
}

TEST(UpdateFeedLinks, OnlyHttpsIsOpened) {
    EXPECT_TRUE(UpdateFeed::isOpenableLink(QUrl("https://example.org/download")));
    EXPECT_FALSE(UpdateFeed::isOpenableLink(QUrl("http://example.org/download")));
    EXPECT_FALSE(UpdateFeed::isOpenableLink(QUrl("file:///usr/bin/sh")));
    EXPECT_FALSE(UpdateFeed::isOpenableLink(QUrl("javascript:alert(1)")));
    // newestRelease hands out an empty URL when an item's link is unusable, so this case does
    // occur.
    EXPECT_FALSE(UpdateFeed::isOpenableLink(QUrl()));
}

TEST(UpdateFeedSchedule, ChecksOnceADay) {
    const double day = UpdateFeed::checkInterval;
    const double now = 1'800'000'000;
    EXPECT_TRUE(UpdateFeed::isCheckDue(std::nullopt, now));
    // One second short of the interval is not due; exactly one interval is.
    EXPECT_FALSE(UpdateFeed::isCheckDue(now - day + 1, now));
    EXPECT_TRUE(UpdateFeed::isCheckDue(now - day, now));
    EXPECT_TRUE(UpdateFeed::isCheckDue(now + 3600, now));  // clock set back
    EXPECT_TRUE(UpdateFeed::isCheckDue(std::nan(""), now));
    EXPECT_DOUBLE_EQ(UpdateFeed::secondsUntilDue(now - 3600, now), day - 3600);
    // An overdue check gives zero, never a negative wait.
    EXPECT_EQ(UpdateFeed::secondsUntilDue(now - 2 * day, now), 0);
}

}  // namespace
}  // namespace quill
