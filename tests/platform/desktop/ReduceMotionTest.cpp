/*
 * Tests how the wish for less motion is found: an integer setting is read out of a binary
 * XSETTINGS block and then weighed against an environment variable. A small builder writes such
 * blocks in either byte order, and can also write ones whose count or lengths don't match the
 * data. The reader must answer with nothing, and never read past the end, when the setting is
 * absent, of another type or cut off.
 */
#include <gtest/gtest.h>

#include "platform/desktop/ReduceMotion.h"

namespace quill {
namespace {

// Builds an XSETTINGS property value in either byte order.
class Blob {
public:
    // Starts with the byte-order mark and three padding bytes, followed by the serial and the
    // count. The count is taken as given and not checked against what is added later, so a test
    // can announce more settings than it writes.
    explicit Blob(bool bigEndian, std::uint32_t count) : big_(bigEndian) {
        bytes_ = {static_cast<std::uint8_t>(big_ ? 1 : 0), 0, 0, 0};
        card(4, 7);  // serial
        card(4, count);
    }
    // Writes what settings of each type share: type, a padding byte, name length, name, zeros up
    // to a multiple of four, and a serial. "Net/CursorBlink" has 15 letters, so 4 + 15 = 19 bytes
    // are padded to 20 and the serial makes 24. Padding by the total size works because each
    // setting starts on a multiple of four.
    Blob& header(std::uint8_t type, const std::string& name) {
        bytes_.push_back(type);
        bytes_.push_back(0);
        card(2, static_cast<std::uint32_t>(name.size()));
        bytes_.insert(bytes_.end(), name.begin(), name.end());
        while (bytes_.size() % 4) bytes_.push_back(0);
        card(4, 1);  // last change serial
        return *this;
    }
    Blob& integer(const std::string& name, std::int32_t value) {
        header(0, name);
        card(4, static_cast<std::uint32_t>(value));
        return *this;
    }
    // The length written is the one without padding: "Adwaita" is stored as 7 and followed by one
    // zero byte.
    Blob& string(const std::string& name, const std::string& value) {
        header(1, name);
        card(4, static_cast<std::uint32_t>(value.size()));
        bytes_.insert(bytes_.end(), value.begin(), value.end());
        while (bytes_.size() % 4) bytes_.push_back(0);
        return *this;
    }
    // Four 16-bit channels take 8 bytes, so no padding is needed.
    Blob& color(const std::string& name) {
        header(2, name);
        for (int i = 0; i < 4; ++i) card(2, 0xFFFF);
        return *this;
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    // Writes the lowest width bytes of the value, highest first for big-endian. With width 2,
    // 0x0102 becomes 01 02 there and 02 01 in little-endian.
    void card(int width, std::uint32_t v) {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (big_ ? width - 1 - i : i);
            bytes_.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
    bool big_;
    std::vector<std::uint8_t> bytes_;
};

TEST(ReduceMotionTest, FindsTheAnimationSwitchPastOtherSettingsInBothByteOrders) {
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        Blob blob(big, 4);
        // The animation switch comes last, so the reader finds it only if it steps over a string,
        // a colour and an integer by their right sizes.
        blob.string("Net/ThemeName", "Adwaita")
            .color("Gtk/Color")
            .integer("Net/CursorBlink", 1)
            .integer("Gtk/EnableAnimations", 0);
        // A stored 0 is an answer and must not be confused with an absent setting.
        EXPECT_EQ(xsettingsInteger(blob.bytes(), "Gtk/EnableAnimations"), 0);
        EXPECT_EQ(xsettingsInteger(blob.bytes(), "Net/CursorBlink"), 1);
        EXPECT_EQ(xsettingsInteger(blob.bytes(), "Net/ThemeName"), std::nullopt);  // not an integer
        EXPECT_EQ(xsettingsInteger(blob.bytes(), "Gtk/Missing"), std::nullopt);
    }
}

TEST(ReduceMotionTest, MalformedDataReadsAsAbsent) {
    Blob blob(false, 2);
    // With the wanted setting at the end, every shorter prefix lacks at least the last byte of its
    // value.
    blob.string("Net/ThemeName", "Adwaita").integer("Gtk/EnableAnimations", 0);
    const auto& full = blob.bytes();
    // Every truncation, and a count larger than the settings present.
    for (std::size_t n = 0; n < full.size(); ++n) {
        EXPECT_EQ(xsettingsInteger({full.begin(), full.begin() + static_cast<long>(n)}, "Gtk/EnableAnimations"),
                  std::nullopt)
            << n;
    }
    // One setting follows where 1000 are announced, so the reader has to stop at the end of the
    // data and not trust the count.
    Blob overcounted(false, 1000);
    overcounted.integer("Net/CursorBlink", 1);
    EXPECT_EQ(xsettingsInteger(overcounted.bytes(), "Gtk/EnableAnimations"), std::nullopt);
    // A string whose length runs past the end.
    Blob huge(false, 2);
    huge.header(1, "Net/ThemeName");
    auto bytes = huge.bytes();
    // Four FF bytes read as the length 4294967295 in either byte order. Rounding that up to a
    // multiple of four in 32 bits would wrap to 0 and pass for a valid length.
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(xsettingsInteger(bytes, "Gtk/EnableAnimations"), std::nullopt);
}

TEST(ReduceMotionTest, TheEnvironmentOverridesTheDesktop) {
    struct Case {
        const char* env;
        std::optional<std::int32_t> animations;
        bool reduce;
    };
    // Without the variable, only a stored 0 for animations asks for less motion; 1 or an absent
    // setting does not. "1" and "0" in the variable win over the opposite desktop setting, in both
    // directions.
    const Case cases[] = {{nullptr, std::nullopt, false},
                          {nullptr, 1, false},
                          {nullptr, 0, true},
                          {"1", 1, true},
                          {"0", 0, false},
                          {"yes", 0, true},
                          {"", std::nullopt, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(reduceMotionFrom(c.env, c.animations), c.reduce) << (c.env ? c.env : "unset");
    }
}

}  // namespace
}  // namespace quill
