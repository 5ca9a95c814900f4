#pragma once

#include <QUrl>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// The update feed address and the public key the build was configured with, accepted only when
// both are well formed: an https feed on a real host (plain http on 127.0.0.1 only when loopback is
// permitted, for local testing), a path ending in ".xml", no credentials, query or fragment, and a
// key that is strict base64 of exactly 32 bytes.
struct UpdateConfiguration {
    QUrl feed;
    std::string publicKey;

    static constexpr std::size_t keyLength = 32;

    // The only way to get a configuration: nullopt unless every check passes.
    static std::optional<UpdateConfiguration> create(std::string_view feed, std::string_view publicKey,
                                                     bool permitsLoopback);

    // Scheme and host rule on its own, for every address the feed may lead to (redirects included):
    // https to a host that is not a loopback or unspecified address, or, with permitsLoopback,
    // exactly http on 127.0.0.1. Credentials are refused too.
    static bool acceptsLocation(const QUrl& url, bool permitsLoopback);

    // Lower case with one trailing dot removed, re-normalised so that numeric forms such as
    // "2130706433" read as dotted quads.
    static QString normalizedHost(const QString& host);

    // "localhost", names under ".localhost", 127.0.0.0/8, ::1, 0.0.0.0 and :: in any spelling
    // (IPv4-mapped IPv6 forms included).
    static bool isLoopbackOrUnspecified(const QString& normalizedHost);

    bool operator==(const UpdateConfiguration&) const = default;

private:
    UpdateConfiguration(QUrl f, std::string key) : feed(std::move(f)), publicKey(std::move(key)) {}
};

// Strict standard base64: alphabet A-Z a-z 0-9 + /, length a multiple of four, '=' only as the
// final padding, unused bits zero, no whitespace. nullopt for anything else.
std::optional<std::vector<std::uint8_t>> decodeBase64Strict(std::string_view text);

}  // namespace quill
