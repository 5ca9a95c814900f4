#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace quill {

// The decisions of an update check, free of network and windows: reading the feed, comparing
// versions and knowing when the next automatic check is due.
//
// The feed is an RSS document; each item names one release:
//   <rss version="2.0"><channel>
//     <item><title>…</title><version>1.4.0</version><link>https://…</link></item>
//   </channel></rss>
namespace UpdateFeed {

struct Release {
    QString version;
    QUrl link;  // empty when the item has none or it is not a valid absolute address
    bool operator==(const Release&) const = default;
};

// Feeds larger than this are refused before they are read.
inline constexpr qint64 maximumFeedBytes = 1 << 20;
inline constexpr qsizetype maximumVersionLength = 64;
inline constexpr qsizetype maximumLinkLength = 2048;
// One automatic check a day.
inline constexpr double checkInterval = 24 * 60 * 60;

// "1.2.10" → {1, 2, 10}: dot-separated decimal numbers of at most 9 digits, at most 8 of them.
std::optional<std::vector<std::uint32_t>> parseVersion(std::string_view text);

// Numeric comparison, missing trailing components counting as 0 ("1.2" == "1.2.0"); nullopt when
// either side is not a version.
std::optional<int> compareVersions(std::string_view a, std::string_view b);

// The newest release of a feed: the item with the highest valid version (the first of equals).
// nullopt for a document that is not a well-formed feed (a DOCTYPE included), is too large, or
// lists no item with a valid version.
std::optional<Release> newestRelease(const QByteArray& document);

enum class Outcome { updateAvailable, upToDate, failed };

// What a check found: a newer release than `currentVersion`, none, or no usable answer.
Outcome assess(const std::optional<Release>& newest, std::string_view currentVersion);

// Whether an automatic check is due at `now` (seconds since the epoch) when the last one was
// made at `lastCheck`. A last check in the future (the clock was set back) makes one due.
bool isCheckDue(std::optional<double> lastCheck, double now);

// Seconds until the next check is due, 0 when it is due now.
double secondsUntilDue(std::optional<double> lastCheck, double now);

// Only an https link is offered to the user.
bool isOpenableLink(const QUrl& link);

}  // namespace UpdateFeed

}  // namespace quill
