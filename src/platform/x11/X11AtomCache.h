#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

struct xcb_connection_t;

namespace quill::x11 {

// The atoms of one X connection, asked of the server once each and kept. Atoms are numbered by
// the server a connection reaches, so every connection keeps its own cache and a connection made
// anew starts an empty one. Used only by the thread that uses the connection.
class AtomCache {
public:
    explicit AtomCache(xcb_connection_t* connection) : connection_(connection) {}

    xcb_connection_t* connection() const { return connection_; }

    // Interns every name not yet known, all requests sent before the first reply is read; false
    // when any of them got no answer.
    bool intern(std::span<const char* const> names);
    // The atom named `name`, interned on first use; 0 when the server did not answer.
    std::uint32_t atom(std::string_view name);
    // The atom only when the server already has it; 0 otherwise, asked again next time.
    std::uint32_t existing(std::string_view name);
    // Every atom known so far, by number: for reading atom lists.
    const std::unordered_map<std::uint32_t, std::string>& names() const { return names_; }

private:
    std::uint32_t lookup(std::string_view name, bool onlyIfExists);
    void keep(std::string_view name, std::uint32_t atom);

    xcb_connection_t* connection_;
    std::unordered_map<std::string, std::uint32_t> atoms_;
    std::unordered_map<std::uint32_t, std::string> names_;
};

}  // namespace quill::x11
