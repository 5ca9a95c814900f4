/*
 * Walks an XSETTINGS property value record by record until it meets an integer setting with the
 * wanted name. Each read goes through one cursor, which checks the remaining bytes first and then
 * advances, so fields must be read in their stored order. A failed read ends the search with no
 * result.
 */
#include "platform/x11/XSettings.h"

#include <cstddef>
#include <string>

namespace quill {

namespace {

class Cursor {
public:
    Cursor(const std::vector<std::uint8_t>& data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}

    // `pos_` never exceeds the size, so this subtraction cannot wrap, whereas `pos_ + n` could for
    // a huge `n`.
    bool skip(std::size_t n) {
        if (data_.size() - pos_ < n) return false;
        pos_ += n;
        return true;
    }
    // Gathers the most significant byte first: little-endian bytes 01 02 are read as 02, then 01,
    // giving 0x0201.
    std::optional<std::uint32_t> card(std::size_t width) {
        if (data_.size() - pos_ < width) return std::nullopt;
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < width; ++i) {
            const std::uint32_t b = data_[pos_ + (bigEndian_ ? i : width - 1 - i)];
            v = (v << 8) | b;
        }
        pos_ += width;
        return v;
    }
    std::optional<std::string_view> bytes(std::size_t n) {
        if (data_.size() - pos_ < n) return std::nullopt;
        std::string_view s(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        return s;
    }

private:
    const std::vector<std::uint8_t>& data_;
    bool bigEndian_;
    std::size_t pos_ = 0;
};

// Rounds up to a multiple of four: a 5-byte name occupies 8 bytes, so 3 are skipped after it.
std::size_t padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

}  // namespace

std::optional<std::int32_t> xsettingsInteger(const std::vector<std::uint8_t>& data, std::string_view name) {
    if (data.size() < 12) return std::nullopt;
    Cursor in(data, data[0] == 1);
    if (!in.skip(4) || !in.card(4)) return std::nullopt;  // byte order + padding, serial
    const auto count = in.card(4);
    if (!count) return std::nullopt;
    // An inflated count does no harm: every pass consumes bytes, so the loop ends when they run
    // out.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = in.card(1);
        if (!type || !in.skip(1)) return std::nullopt;
        const auto nameLength = in.card(2);
        if (!nameLength) return std::nullopt;
        const auto settingName = in.bytes(*nameLength);
        if (!settingName || !in.skip(padded(*nameLength) - *nameLength) || !in.card(4)) return std::nullopt;
        switch (*type) {
            case 0: {  // integer
                const auto value = in.card(4);
                if (!value) return std::nullopt;
                if (*settingName == name) return static_cast<std::int32_t>(*value);
                break;
            }
            case 1: {  // string
                const auto length = in.card(4);
                if (!length || !in.skip(padded(*length))) return std::nullopt;
                break;
            }
            case 2:  // colour: four 16-bit channels
                if (!in.skip(8)) return std::nullopt;
                break;
            // The size of an unknown type is unknown too, so the next record cannot be located.
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace quill
