/*
 * Decodes raw window properties into numbers, margins, text and atom names. The readers check the
 * format, and the type where it matters, before they copy what they need out of the borrowed
 * bytes, so results do not depend on the reply staying alive. Lists go through
 * propertyCardinals(); text goes through one of two converters, which yield valid UTF-8 whatever
 * the input.
 */
#include "platform/x11/X11PropertyValue.h"

#include <xcb/xproto.h>

#include <cstring>

namespace quill {

namespace {

// X coordinates are 16-bit; larger margins are garbage.
constexpr std::uint32_t largestExtent = 32767;

// Latin-1 codes equal the first 256 code points, so two bytes suffice: 0xE9 becomes 0xC3 0xA9.
void appendLatin1(std::string& out, unsigned char ch) {
    if (ch < 0x80) {
        out.push_back(char(ch));
    } else {
        out.push_back(char(0xC0 | (ch >> 6)));
        out.push_back(char(0x80 | (ch & 0x3F)));
    }
}

std::string latin1ToUtf8(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (unsigned char ch : in) appendLatin1(out, ch);
    return out;
}

std::string_view withoutTrailingNuls(std::string_view s) {
    while (!s.empty() && s.back() == '\0') s.remove_suffix(1);
    return s;
}

// Length of the valid UTF-8 sequence at the start of `s`, 0 when it is not one (overlong forms,
// surrogates and values past U+10FFFF included).
std::size_t validSequenceLength(std::string_view s) {
    // The cast matters where char is signed: 0xC3 would otherwise compare as negative. Since b(0)
    // is read unchecked, `s` must not be empty.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 are left out, since they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte's range depends on the lead: 0xE0 0x80 would be overlong, 0xED 0xA0
        // would begin a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before b(1) is read; a sequence cut off by the end of the text counts as invalid.
    if (s.size() < length) return 0;
    if (b(1) < low || b(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string validUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t n = validSequenceLength(bytes);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Skips a single byte, so a valid character after a broken start survives: E2 82 41
            // gives two replacement characters, then A.
            bytes.remove_prefix(1);
        } else {
            out.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
        }
    }
    return out;
}

std::vector<std::uint32_t> propertyCardinals(const X11PropertyValue& value) {
    if (value.type == XCB_NONE || value.format != 32) return {};
    std::vector<std::uint32_t> out(value.bytes.size() / 4);
    // The reply's data follows a 32-byte header and is aligned, but a copy needs no such promise.
    if (!out.empty()) std::memcpy(out.data(), value.bytes.data(), out.size() * 4);
    return out;
}

std::optional<std::uint32_t> propertyCardinal(const X11PropertyValue& value) {
    if (value.type == XCB_NONE || value.format != 32 || value.bytes.size() < 4) return std::nullopt;
    std::uint32_t v = 0;
    std::memcpy(&v, value.bytes.data(), 4);
    return v;
}

std::optional<FrameExtents> propertyFrameExtents(const X11PropertyValue& value) {
    const auto v = propertyCardinals(value);
    if (v.size() < 4) return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        // One bad margin rejects all four; a -1 stored as 0xFFFFFFFF fails here.
        if (v[i] > largestExtent) return std::nullopt;
    }
    return FrameExtents{double(v[0]), double(v[1]), double(v[2]), double(v[3])};
}

std::optional<std::string> propertyText(const X11PropertyValue& value) {
    if (value.type == XCB_NONE || value.format != 8) return std::nullopt;
    // A property that is set but empty gives an empty string, not nullopt.
    const std::string_view s = withoutTrailingNuls(value.bytes);
    if (value.type == XCB_ATOM_STRING) return latin1ToUtf8(s);
    return validUtf8(s);
}

std::optional<WmClass> propertyWmClass(const X11PropertyValue& value) {
    if (value.type == XCB_NONE || value.format != 8) return std::nullopt;
    const std::string_view raw = value.bytes;
    const std::size_t split = raw.find('\0');
    WmClass out;
    // Without a NUL, split is npos and the whole value becomes the instance.
    out.instance = latin1ToUtf8(raw.substr(0, split));
    if (split != std::string_view::npos) {
        const std::string_view rest = raw.substr(split + 1);
        // A NUL with nothing after it gives an empty class name, not a missing one.
        out.className = latin1ToUtf8(rest.substr(0, rest.find('\0')));
    }
    return out;
}

std::vector<std::string> propertyAtomNames(const X11PropertyValue& value,
                                           const std::unordered_map<std::uint32_t, std::string>& known) {
    std::vector<std::string> out;
    if (value.type != XCB_ATOM_ATOM) return out;
    // The format is checked in propertyCardinals(). Atoms not in `known` are skipped and repeated
    // ones stay.
    for (auto atom : propertyCardinals(value)) {
        if (auto found = known.find(atom); found != known.end()) out.push_back(found->second);
    }
    return out;
}

}  // namespace quill
