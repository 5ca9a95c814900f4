/*
 * Turns atom names into numbers for one connection and remembers the answers in two maps, by name
 * and by number. lookup() makes a round trip for a single unknown name, while intern() sends a
 * batch of requests and then collects the replies; both store through keep().
 */
#include "platform/x11/X11AtomCache.h"

#include <xcb/xcb.h>

#include <vector>

#include "platform/x11/XcbReply.h"

namespace quill::x11 {

namespace {

xcb_intern_atom_cookie_t request(xcb_connection_t* c, std::string_view name, bool onlyIfExists) {
    return xcb_intern_atom(c, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(name.size()), name.data());
}

}  // namespace

void AtomCache::keep(std::string_view name, std::uint32_t atom) {
    // A name the server lacks is not remembered, so a later lookup asks again and finds it once
    // some client has made it.
    if (atom == XCB_ATOM_NONE) return;
    atoms_.emplace(std::string(name), atom);
    names_.emplace(atom, std::string(name));
}

bool AtomCache::intern(std::span<const char* const> names) {
    if (!connection_) return false;
    std::vector<std::pair<std::string_view, xcb_intern_atom_cookie_t>> asked;
    for (const char* name : names) {
        if (!atoms_.contains(name)) asked.emplace_back(name, request(connection_, name, false));
    }
    bool answered = true;
    // Reading goes on after a failed reply, so the names that were answered are still kept.
    for (const auto& [name, cookie] : asked) {
        auto r = xcb::reply<xcb_intern_atom_reply_t>(connection_, cookie, xcb_intern_atom_reply);
        if (r) {
            keep(name, r->atom);
        } else {
            answered = false;
        }
    }
    return answered;
}

std::uint32_t AtomCache::lookup(std::string_view name, bool onlyIfExists) {
    if (!connection_) return XCB_ATOM_NONE;
    if (auto it = atoms_.find(std::string(name)); it != atoms_.end()) return it->second;
    auto r = xcb::reply<xcb_intern_atom_reply_t>(connection_, request(connection_, name, onlyIfExists),
                                                 xcb_intern_atom_reply);
    if (!r) return XCB_ATOM_NONE;
    keep(name, r->atom);
    return r->atom;
}

std::uint32_t AtomCache::atom(std::string_view name) { return lookup(name, false); }

std::uint32_t AtomCache::existing(std::string_view name) { return lookup(name, true); }

}  // namespace quill::x11
