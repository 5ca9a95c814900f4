/*
 * Vets a feed address and a public key given as text, and yields a configuration only when both
 * pass. create tests the address as written and as parsed, then the key, and ends with
 * acceptsLocation, which normalises the host before asking whether it is loopback. acceptsLocation
 * can be called on its own because redirect targets must pass it too. The decoded key serves for
 * the length check; the configuration keeps the base64 text.
 */
#include "main/update/UpdateConfiguration.h"

#include <QHostAddress>

namespace quill {

namespace {

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The authority as written, between "//" and the first of "/?#"; empty when there is none.
std::string_view rawAuthority(std::string_view text) {
    const auto start = text.find("//");
    if (start == std::string_view::npos) return {};
    const auto rest = text.substr(start + 2);
    return rest.substr(0, rest.find_first_of("/?#"));
}

bool isIPv4LoopbackOrUnspecified(quint32 address) { return address == 0 || (address >> 24) == 127; }

}  // namespace

std::optional<std::vector<std::uint8_t>> decodeBase64Strict(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const int v = base64Value(text[i]);
        if (v < 0) return std::nullopt;  // also an '=' that is not the final padding
        // Old bits are not masked off; they drop out at the top, and only the low `bits` bits are
        // still unused. "TWE=" gives 19, 22 and 4: after two characters the buffer is 1238 and
        // 1238 >> 4 is byte 77, after the third comes byte 97, with 2 zero bits left.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    // What is left must be the zero fill of the last group: 2 bits with "==", 4 bits with "=".
    if ((buffer & ((1u << bits) - 1)) != 0) return std::nullopt;
    // Two characters before "==" carry 12 bits, one byte and 4 over; three before "=" carry 18,
    // two bytes and 2 over.
    if (bits != (padding == 0 ? 0 : padding == 1 ? 2 : 4)) return std::nullopt;
    return out;
}

QString UpdateConfiguration::normalizedHost(const QString& host) {
    QString h = host.toLower();
    if (h.endsWith(u'.')) h.chop(1);
    QUrl reparsed;
    reparsed.setHost(h, QUrl::StrictMode);
    // A host QUrl refuses comes back as the lower-cased text, not as an empty string.
    return reparsed.isValid() ? reparsed.host() : h;
}

// Expects the result of normalizedHost: the name tests are case-sensitive, so "LOCALHOST" or
// "localhost." would not match.
bool UpdateConfiguration::isLoopbackOrUnspecified(const QString& host) {
    if (host == u"localhost" || host.endsWith(u".localhost")) return true;
    const QHostAddress address(host);
    if (address.isNull()) return false;
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return isIPv4LoopbackOrUnspecified(address.toIPv4Address());
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped) return isIPv4LoopbackOrUnspecified(v4);
    if (address.isLoopback()) return true;
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    for (auto byte : v6.c)
        if (byte != 0) return false;
    return true;
}

bool UpdateConfiguration::acceptsLocation(const QUrl& url, bool permitsLoopback) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (!url.userName().isEmpty() || !url.password().isEmpty()) return false;
    const QString host = normalizedHost(url.host());
    if (host.isEmpty()) return false;
    const bool loopback = isLoopbackOrUnspecified(host);
    if (url.scheme() == u"https") return !loopback;
    // Only the dotted address qualifies here; "localhost" and "::1" are refused even when loopback
    // is permitted.
    return permitsLoopback && url.scheme() == u"http" && host == u"127.0.0.1";
}

std::optional<UpdateConfiguration> UpdateConfiguration::create(std::string_view feed, std::string_view publicKey,
                                                               bool permitsLoopback) {
    // The scheme is compared as written; the parsed form is lower-cased.
    if (!feed.starts_with("https:") && !feed.starts_with("http:")) return std::nullopt;
    const QUrl url(QString::fromUtf8(feed.data(), static_cast<qsizetype>(feed.size())), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) return std::nullopt;
    if (url.host().isEmpty()) return std::nullopt;
    // "@" alone already names an (empty) user; the parsed form drops it.
    if (rawAuthority(feed).find('@') != std::string_view::npos) return std::nullopt;
    if (url.hasQuery() || url.hasFragment()) return std::nullopt;
    if (!url.path(QUrl::FullyDecoded).endsWith(u".xml", Qt::CaseSensitive)) return std::nullopt;
    const auto key = decodeBase64Strict(publicKey);
    if (!key || key->size() != keyLength) return std::nullopt;
    if (!acceptsLocation(url, permitsLoopback)) return std::nullopt;
    return UpdateConfiguration(url, std::string(publicKey));
}

}  // namespace quill
