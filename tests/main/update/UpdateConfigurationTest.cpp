#include <gtest/gtest.h>

#include "main/update/UpdateConfiguration.h"
#include "main/update/UpdateTestSupport.h"

namespace quill {
namespace {

const std::string key32 = test::base64OfBytes(32, 7);

struct FeedCase {
    const char* feed;
    bool permitsLoopback;
    bool accepted;
};

TEST(UpdateConfigurationFeed, IsAcceptedOnlyWhenEveryRuleHolds) {
    const FeedCase cases[] = {
        FeedCase{"https://updates.example.org/quillmere/feed.xml", false, true},
        FeedCase{"https://updates.example.org:8443/feed.xml", false, true},
        // Loopback over plain http only when the caller permits it, and only on 127.0.0.1.
        FeedCase{"http://127.0.0.1/feed.xml", false, false},
        FeedCase{"http://127.0.0.1:8080/feed.xml", true, true},
        FeedCase{"https://127.0.0.1/feed.xml", true, false},
        FeedCase{"https://localhost/feed.xml", false, false},
        FeedCase{"https://localhost/feed.xml", true, false},
        FeedCase{"http://localhost/feed.xml", true, false},
        FeedCase{"http://updates.example.org/feed.xml", false, false},
        FeedCase{"http://updates.example.org/feed.xml", true, false},
        FeedCase{"ftp://updates.example.org/feed.xml", false, false},
        FeedCase{"HTTPS://updates.example.org/feed.xml", false, false},
        // Host comparisons ignore case and a trailing dot; every loopback or unspecified form is out.
        FeedCase{"https://LocalHost/feed.xml", true, false},
        FeedCase{"https://localhost./feed.xml", false, false},
        FeedCase{"https://mirror.localhost/feed.xml", false, false},
        FeedCase{"https://Mirror.LOCALHOST./feed.xml", false, false},
        FeedCase{"https://127.0.0.1./feed.xml", false, false},
        FeedCase{"https://127.1.2.3/feed.xml", false, false},
        FeedCase{"https://127.1/feed.xml", false, false},
        FeedCase{"https://2130706433/feed.xml", false, false},
        FeedCase{"https://0x7f.0.0.1/feed.xml", false, false},
        FeedCase{"https://0.0.0.0/feed.xml", false, false},
        FeedCase{"https://0/feed.xml", false, false},
        FeedCase{"https://[::1]/feed.xml", false, false},
        FeedCase{"https://[0:0:0:0:0:0:0:1]/feed.xml", false, false},
        FeedCase{"https://[::]/feed.xml", false, false},
        FeedCase{"https://[::ffff:127.0.0.1]/feed.xml", false, false},
        FeedCase{"https://[::ffff:0.0.0.0]/feed.xml", false, false},
        FeedCase{"http://[::1]/feed.xml", true, false},
        FeedCase{"http://localhost./feed.xml", true, false},
        FeedCase{"https://\uFF4C\uFF4F\uFF43\uFF41\uFF4C\uFF48\uFF4F\uFF53\uFF54/feed.xml", false,
                 false},  // full width
        FeedCase{"https://notlocalhost.example/feed.xml", false, true},
        FeedCase{"https://128.0.0.1/feed.xml", false, true},
        FeedCase{"https://[2001:db8::1]/feed.xml", false, true},
        // Credentials, query and fragment are refused, empty ones included.
        FeedCase{"https://user@updates.example.org/feed.xml", false, false},
        FeedCase{"https://user:secret@updates.example.org/feed.xml", false, false},
        FeedCase{"https://:secret@updates.example.org/feed.xml", false, false},
        FeedCase{"https://@updates.example.org/feed.xml", false, false},
        FeedCase{"https://updates.example.org/feed.xml?channel=beta", false, false},
        FeedCase{"https://updates.example.org/feed.xml?", false, false},
        FeedCase{"https://updates.example.org/feed.xml#latest", false, false},
        FeedCase{"https://updates.example.org/feed.xml#", false, false},
        // The path suffix is exact and case-sensitive.
        FeedCase{"https://updates.example.org/feed.XML", false, false},
        FeedCase{"https://updates.example.org/feed.xml/", false, false},
        FeedCase{"https://updates.example.org/feed", false, false},
        FeedCase{"https://updates.example.org/", false, false},
        // No host, or not a URL at all.
        FeedCase{"https:///feed.xml", false, false},
        FeedCase{"https:/feed.xml", false, false},
        FeedCase{"https://./feed.xml", false, false},
        FeedCase{"https://exa mple.org/feed.xml", false, false},
        FeedCase{"/feed.xml", false, false},
        FeedCase{"", false, false},
    };
    for (const auto& c : cases) {
        const auto configuration = UpdateConfiguration::create(c.feed, key32, c.permitsLoopback);
        EXPECT_EQ(configuration.has_value(), c.accepted) << c.feed << " loopback=" << c.permitsLoopback;
        if (configuration) {
            EXPECT_EQ(configuration->publicKey, key32);
            EXPECT_EQ(configuration->feed.toString().toStdString(), c.feed);
        }
    }
}

struct KeyCase {
    std::string key;
    bool accepted;
};

TEST(UpdateConfigurationKey, MustBeStrictBase64OfExactly32Bytes) {
    const std::string feed = "https://updates.example.org/feed.xml";
    std::string nonCanonical = key32;
    nonCanonical[nonCanonical.size() - 2] = 'B';  // sets an unused bit before the padding
    const KeyCase cases[] = {
        {key32, true},
        {test::base64OfBytes(32, '\xff'), true},
        {test::base64OfBytes(31), false},
        {test::base64OfBytes(33), false},
        {"", false},
        {key32.substr(0, 43), false},  // padding missing
        {key32 + "\n", false},
        {key32.substr(0, 20) + "\n" + key32.substr(20), false},
        {" " + key32, false},
        {key32.substr(0, 42) + "==", false},
        {nonCanonical, false},
        {std::string(key32).replace(4, 1, "-"), false},  // URL-safe alphabet
        {std::string(key32).replace(4, 1, "="), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateConfiguration::create(feed, c.key, false).has_value(), c.accepted) << '"' << c.key << '"';
    }
}

TEST(UpdateConfigurationKey, DecoderRoundTripsEveryLength) {
    for (int n = 0; n < 40; ++n) {
        QByteArray bytes(n, 0);
        for (int i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 37 + 11);
        const auto decoded = decodeBase64Strict(bytes.toBase64().toStdString());
        ASSERT_TRUE(decoded) << n;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(decoded->data()), n), bytes);
    }
    EXPECT_FALSE(decodeBase64Strict("===="));
    EXPECT_FALSE(decodeBase64Strict("A==="));
    EXPECT_FALSE(decodeBase64Strict("AB=A"));
}

TEST(UpdateConfigurationLocation, RedirectTargetsFollowTheSameHostRule) {
    EXPECT_TRUE(UpdateConfiguration::acceptsLocation(QUrl("https://cdn.example.net/any/path"), false));
    EXPECT_FALSE(UpdateConfiguration::acceptsLocation(QUrl("http://cdn.example.net/feed.xml"), false));
    EXPECT_FALSE(UpdateConfiguration::acceptsLocation(QUrl("https://LOCALHOST./feed.xml"), true));
    EXPECT_FALSE(UpdateConfiguration::acceptsLocation(QUrl("https://user:pw@cdn.example.net/feed.xml"), false));
    EXPECT_TRUE(UpdateConfiguration::acceptsLocation(QUrl("http://127.0.0.1:9/feed.xml"), true));
    EXPECT_FALSE(UpdateConfiguration::acceptsLocation(QUrl("http://127.0.0.2/feed.xml"), true));
}

}  // namespace
}  // namespace quill
