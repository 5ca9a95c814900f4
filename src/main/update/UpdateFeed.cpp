/*
 * Judges an update feed without any input or output of its own. newestRelease streams through the
 * document and keeps the highest version, assess sets that against the running version, and
 * secondsUntilDue does the timing. Versions stay text until parseVersion turns them into numbers;
 * compareVersions rests on it, so a malformed version gives nullopt instead of an order. No state
 * is kept between calls.
 */
#include "main/update/UpdateFeed.h"

#include <QXmlStreamReader>
#include <cmath>

namespace quill::UpdateFeed {

std::optional<std::vector<std::uint32_t>> parseVersion(std::string_view text) {
    static constexpr std::size_t maximumComponents = 8;
    static constexpr std::size_t maximumDigits = 9;  // fits in 32 bits
    std::vector<std::uint32_t> parts;
    std::size_t pos = 0;
    while (true) {
        // Without a further dot, find returns npos and min makes it the end of the text. For
        // "1.2." the last round starts at the end, finds an empty part and refuses the text; an
        // empty text fails the same way.
        const auto end = std::min(text.find('.', pos), text.size());
        const auto part = text.substr(pos, end - pos);
        if (part.empty() || part.size() > maximumDigits) return std::nullopt;
        std::uint32_t value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
        parts.push_back(value);
        if (parts.size() > maximumComponents) return std::nullopt;
        if (end == text.size()) break;
        pos = end + 1;
    }
    return parts;
}

std::optional<int> compareVersions(std::string_view a, std::string_view b) {
    const auto x = parseVersion(a);
    const auto y = parseVersion(b);
    if (!x || !y) return std::nullopt;
    const std::size_t n = std::max(x->size(), y->size());
    // The first difference decides: "1.10" against "1.9.3" stops at 10 > 9 and gives 1, without
    // looking at the 3.
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t l = i < x->size() ? (*x)[i] : 0;
        const std::uint32_t r = i < y->size() ? (*y)[i] : 0;
        if (l != r) return l < r ? -1 : 1;
    }
    return 0;
}

namespace {

// Reads the text of a simple element; nullopt when it holds child elements or is too long.
std::optional<QString> readText(QXmlStreamReader& xml, qsizetype limit) {
    QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (xml.hasError() || text.size() > limit) return std::nullopt;
    return text.trimmed();
}

}  // namespace

std::optional<Release> newestRelease(const QByteArray& document) {
    if (document.size() > maximumFeedBytes) return std::nullopt;
    QXmlStreamReader xml(document);
    std::optional<Release> newest;
    std::optional<Release> item;  // the item being read
    // Counts the open elements: rss is 1, channel 2, item 3 and its fields 4. Elements elsewhere
    // or in a namespace only move the count, so a version nested deeper in an item is ignored.
    int depth = 0;
    bool inChannel = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        switch (token) {
            case QXmlStreamReader::DTD:
                return std::nullopt;  // no document type, so no entity can be declared
            case QXmlStreamReader::EntityReference:
                return std::nullopt;
            case QXmlStreamReader::StartElement: {
                ++depth;
                const auto name = xml.name();
                if (depth == 1 && name != u"rss") return std::nullopt;
                if (depth == 2 && name == u"channel" && xml.namespaceUri().isEmpty()) {
                    inChannel = true;
                } else if (depth == 3 && inChannel && name == u"item" && xml.namespaceUri().isEmpty()) {
                    item = Release{};
                } else if (depth == 4 && item && name == u"version" && xml.namespaceUri().isEmpty()) {
                    // The length limit applies before trimming. If an item repeats the element,
                    // the last one wins.
                    const auto text = readText(xml, maximumVersionLength);
                    if (!text) return std::nullopt;
                    item->version = *text;
                    --depth;  // readElementText consumed the end tag
                } else if (depth == 4 && item && name == u"link" && xml.namespaceUri().isEmpty()) {
                    const auto text = readText(xml, maximumLinkLength);
                    if (!text) return std::nullopt;
                    const QUrl url(*text, QUrl::StrictMode);
                    // A bad link costs the item only its link; the release still takes part in the
                    // comparison.
                    item->link = url.isValid() && !url.isRelative() ? url : QUrl();
                    --depth;
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                // depth still includes the element being closed, so 3 means the item itself ends
                // here.
                if (depth == 3 && item) {
                    const auto v = item->version.toStdString();
                    // newest only ever holds a version that parsed, and v is tested first, so the
                    // dereference has a value. The strict > keeps "1.2" when "1.2.0" follows.
                    if (parseVersion(v) && (!newest || *compareVersions(v, newest->version.toStdString()) > 0))
                        newest = item;
                    item.reset();
                }
                if (depth == 2) inChannel = false;
                --depth;
                break;
            default:
                break;
        }
    }
    // The loop also ends on a parse error; a release found before the damage is then discarded.
    if (xml.hasError()) return std::nullopt;
    return newest;
}

Outcome assess(const std::optional<Release>& newest, std::string_view currentVersion) {
    if (!newest) return Outcome::failed;
    const auto order = compareVersions(newest->version.toStdString(), currentVersion);
    // A running version that does not parse counts as failed, not as up to date.
    if (!order) return Outcome::failed;
    return *order > 0 ? Outcome::updateAvailable : Outcome::upToDate;
}

bool isCheckDue(std::optional<double> lastCheck, double now) { return secondsUntilDue(lastCheck, now) <= 0; }

double secondsUntilDue(std::optional<double> lastCheck, double now) {
    // No last check, or a time that is not finite, makes a check due at once.
    if (!lastCheck || !std::isfinite(*lastCheck) || !std::isfinite(now)) return 0;
    if (*lastCheck > now) return 0;
    // With a last check at 1000 and now at 4600, 1000 + 86400 - 4600 leaves 82800 seconds.
    return std::max(0.0, *lastCheck + checkInterval - now);
}

bool isOpenableLink(const QUrl& link) {
    return link.isValid() && link.scheme() == u"https" && !link.host().isEmpty() && link.userName().isEmpty() &&
           link.password().isEmpty();
}

}  // namespace quill::UpdateFeed
