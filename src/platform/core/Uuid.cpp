/*
 * Makes, reads and writes 128-bit identifiers. Random bytes come from getrandom, then from
 * /dev/urandom, then from std::random_device, each tried only when the one before it failed, and
 * the version and variant bits are set last. Reading and writing share one layout, so parse gives
 * back the identifier that string wrote.
 */
#include "platform/core/Uuid.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <random>

namespace quill {

namespace {

bool fillFromGetrandom(std::uint8_t* out, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = getrandom(out + done, size - done, 0);
        if (n < 0) {
            // A signal may interrupt the call before a byte arrives; that is no failure, so it is
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool fillFromDevice(std::uint8_t* out, std::size_t size) {
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // End of file counts as failure too, or the loop would never end.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
    return done == size;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr bool isDashPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

Uuid Uuid::random() {
    Uuid u;
    if (!fillFromGetrandom(u.bytes.data(), u.bytes.size()) && !fillFromDevice(u.bytes.data(), u.bytes.size())) {
        // Kernels without getrandom and without /dev/urandom: still unique enough for request ids.
        std::random_device device;
        for (auto& b : u.bytes) b = static_cast<std::uint8_t>(device());
    }
    // Only the top bits are replaced: 0xAB becomes 0x4B here, and 0xFF in byte 8 becomes 0xBF.
    u.bytes[6] = static_cast<std::uint8_t>((u.bytes[6] & 0x0F) | 0x40);  // version 4
    u.bytes[8] = static_cast<std::uint8_t>((u.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return u;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Uuid u;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isDashPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int hi = hexValue(text[i]);
        // With 36 characters and the dashes in place, the last pair starts at 34, so i + 1 stays
        // inside the text.
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        u.bytes[byte++] = static_cast<std::uint8_t>(hi << 4 | lo);
        i += 2;
    }
    return u;
}

std::string Uuid::string() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes after 4, 6, 8 and 10 bytes land on text positions 8, 13, 18 and 23, where parse
        // expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
    return out;
}

}  // namespace quill
