#include "platform/x11/X11WindowList.h"

#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "platform/x11/X11.h"
#include "platform/x11/X11AtomCache.h"
#include "platform/x11/X11PropertyValue.h"
#include "platform/x11/X11RootEvents.h"
#include "platform/x11/XcbClientPid.h"
#include "platform/x11/XcbReply.h"

namespace quill {
namespace {

using xcb::propertyValue;
using xcb::Reply;
using xcb::reply;

// Enough for any real title or class; longer values are cut.
constexpr std::uint32_t textLongs = 1024;
constexpr std::uint32_t listLongs = 16384;
constexpr int deepestAncestry = 16;

const char* const namedAtoms[] = {
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_STICKY",
    "_NET_WM_STATE_ABOVE",
    "_NET_WM_STATE_BELOW",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_SHADED",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_TOOLBAR",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_TOOLTIP",
    "_NET_WM_WINDOW_TYPE_NOTIFICATION",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_WINDOW_TYPE_DND",
    "_NET_WM_WINDOW_TYPE_NORMAL",
};

enum WatchedProperty {
    clientListStacking,
    currentDesktop,
    supportingWmCheck,
    wmState,
    wmWindowType,
    wmDesktop,
    wmPid,
    wmName,
    wmWindowOpacity,
    frameExtents,
    gtkFrameExtents,
    propertyCount
};

const char* const propertyNames[propertyCount] = {
    "_NET_CLIENT_LIST_STACKING",
    "_NET_CURRENT_DESKTOP",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_STATE",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_DESKTOP",
    "_NET_WM_PID",
    "_NET_WM_NAME",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_FRAME_EXTENTS",
    "_GTK_FRAME_EXTENTS",
};

xcb_get_property_cookie_t getProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t atom, std::uint32_t longs) {
    return xcb_get_property(c, 0, w, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, longs);
}

Reply<xcb_get_property_reply_t> propertyReply(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    auto r = reply<xcb_get_property_reply_t>(c, cookie, xcb_get_property_reply);
    if (r && r->type == XCB_NONE) r.reset();  // the property is not set
    return r;
}

std::vector<std::uint32_t> cardinals(const xcb_get_property_reply_t* r) { return propertyCardinals(propertyValue(r)); }

std::optional<std::uint32_t> cardinal(const xcb_get_property_reply_t* r) { return propertyCardinal(propertyValue(r)); }

Rect outerRect(std::int16_t x, std::int16_t y, const xcb_get_geometry_reply_t& g) {
    double border = g.border_width;
    return Rect(x, y, g.width + 2 * border, g.height + 2 * border);
}

MapState mapState(std::uint8_t state) {
    switch (state) {
        case XCB_MAP_STATE_VIEWABLE:
            return MapState::viewable;
        case XCB_MAP_STATE_UNVIEWABLE:
            return MapState::unviewable;
        default:
            return MapState::unmapped;
    }
}

// The requests of one listed window, sent together and answered in one round.
struct WindowRequests {
    xcb_window_t window;
    xcb_get_window_attributes_cookie_t attributes;
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t position;
    xcb_query_tree_cookie_t tree;
    xcb_get_property_cookie_t state, type, desktop, pid, wmClass, netName, name, opacity, netExtents, gtkExtents;
    std::optional<xcb_res_query_client_ids_cookie_t> clientIds;
};

// A listed window that another window holds: the window manager's frame is the ancestor that is a
// child of the root.
struct Ancestry {
    std::size_t index;  // into X11DesktopProperties::windows
    xcb_window_t parent;
    xcb_window_t topLevel;
};

}  // namespace

struct X11WindowList::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_NONE;
    std::optional<x11::AtomCache> atomCache;
    std::array<xcb_atom_t, propertyCount> atoms{};
    bool hasClientIds = false;
    // The last list read from the server, and when; served again while nothing changes.
    std::optional<X11DesktopProperties> last;
    std::chrono::steady_clock::time_point lastAt;
    // Windows whose changes the server reports to this connection.
    std::unordered_set<xcb_window_t> watched;
    // A window began to be watched after its properties were read: what changed in between is unknown.
    bool recheck = true;
    // Reports of the windows taken between reads: the next read asks the server.
    bool reported = false;
    // The root watch: what tells its events apart, and the kinds heard and not yet taken.
    RootWatchNames names;
    RootStackMemory stackMemory;
    RootChanges heard;

    ~Connection() {
        if (c) xcb_disconnect(c);
    }
    bool broken() const { return !c || xcb_connection_has_error(c); }

    std::vector<std::string> atomNames(const xcb_get_property_reply_t* r) const {
        return propertyAtomNames(propertyValue(r), atomCache->names());
    }

    // The fetch, one function per round trip.
    std::optional<X11DesktopProperties> readRoot();
    std::vector<Ancestry> readWindows(X11DesktopProperties& desktop);
    WindowRequests requestWindow(xcb_window_t window);
    std::optional<X11WindowProperties> collectWindow(const WindowRequests& requests, xcb_window_t& parent);
    void findTopLevels(std::vector<Ancestry>& reparented);
    void readFrames(const std::vector<Ancestry>& reparented, X11DesktopProperties& desktop);
    // Sorts the reports waiting in memory or on the socket into `heard`; true when one concerned the
    // windows. Follows the settings manager when it may have changed.
    bool takeEvents();
    // Finds the settings manager's window and watches it.
    void watchSettingsManager();
    void watch(const X11DesktopProperties& desktop, const std::vector<Ancestry>& reparented);
    void unwatchWindows();
    // Stops the reports about `w`; one gone already is nothing to report.
    void unwatch(xcb_window_t w);
};

X11WindowList::X11WindowList(std::string displayName) : displayName_(std::move(displayName)) {}
X11WindowList::~X11WindowList() = default;

bool X11WindowList::isConnected() const { return connection_ && !connection_->broken(); }

int X11WindowList::reportDescriptor() const { return isConnected() ? xcb_get_file_descriptor(connection_->c) : -1; }

RootChanges X11WindowList::takeChanges() {
    if (!isConnected()) return {};
    connection_->reported = connection_->takeEvents();
    RootChanges changes = connection_->heard;
    connection_->heard = {};
    if (connection_->reported) changes |= RootChange::windows;
    if (connection_->broken()) connection_.reset();
    return changes;
}

bool X11WindowList::connect() { return ensureConnected(); }

void X11WindowList::rest() {
    // The same connection keeps the root watched without a gap and with nothing heard anew.
    if (!connection_ || !ensureConnected()) return;
    connection_->unwatchWindows();
}

bool X11WindowList::ensureConnected() {
    if (connection_ && !connection_->broken()) return true;
    connection_.reset();
    auto conn = std::make_unique<Connection>();
    int screenNumber = 0;
    conn->c = xcb_connect(displayName_.empty() ? nullptr : displayName_.c_str(), &screenNumber);
    if (conn->broken()) return false;

    const xcb_screen_t* screen = x11::screenOf(conn->c, screenNumber);
    if (!screen) return false;
    conn->root = screen->root;

    const xcb_query_extension_reply_t* res = xcb_get_extension_data(conn->c, &xcb_res_id);
    std::optional<xcb_res_query_version_cookie_t> versionCookie;
    if (res && res->present) versionCookie = xcb_res_query_version(conn->c, 1, 2);
    x11::AtomCache& cache = conn->atomCache.emplace(conn->c);
    if (!cache.intern(propertyNames) || !cache.intern(namedAtoms)) return false;
    const std::string settingsSelection = "_XSETTINGS_S" + std::to_string(screenNumber);
    const char* const watchNames[] = {"MANAGER", "_XSETTINGS_SETTINGS", "_NET_CLIENT_LIST", settingsSelection.c_str()};
    if (!cache.intern(watchNames)) return false;
    // The stacking list, the active window and the current desktop live on the root; frames are its
    // children; a new settings manager tells the root's structure listeners.
    const std::uint32_t rootMask =
        XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn->c, conn->root, XCB_CW_EVENT_MASK, &rootMask);
    for (int i = 0; i < propertyCount; ++i) conn->atoms[i] = cache.atom(propertyNames[i]);
    conn->names.root = conn->root;
    conn->names.managerAtom = cache.atom("MANAGER");
    conn->names.settingsProperty = cache.atom("_XSETTINGS_SETTINGS");
    conn->names.settingsSelection = cache.atom(settingsSelection);
    conn->names.clientList = cache.atom("_NET_CLIENT_LIST");
    conn->names.clientListStacking = conn->atoms[clientListStacking];
    conn->watchSettingsManager();
    // What happened before the watch began is unknown; the first read asks the server anyway.
    conn->heard = RootChanges::all().without(RootChange::windows);
    if (versionCookie) {
        auto v = reply<xcb_res_query_version_reply_t>(conn->c, *versionCookie, xcb_res_query_version_reply);
        conn->hasClientIds = v && (v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2));
    }
    if (conn->broken()) return false;
    connection_ = std::move(conn);
    return true;
}

std::optional<std::vector<WindowListEntry>> X11WindowList::read(WindowListScope scope, Point worldOrigin) {
    auto desktop = fetch();
    if (!desktop) return std::nullopt;
    return windowListFromProperties(*desktop, scope, worldOrigin, std::int32_t(getpid()));
}

std::optional<X11DesktopProperties> X11WindowList::fetch() {
    if (!ensureConnected()) {
        connection_.reset();
        return std::nullopt;
    }
    Connection& k = *connection_;
    const bool changed = k.takeEvents();
    if (k.broken()) {
        connection_.reset();
        return std::nullopt;
    }
    const auto now = std::chrono::steady_clock::now();
    if (k.last && !changed && !k.recheck && now - k.lastAt < std::chrono::duration<double>(recheckInterval)) {
        return k.last;
    }

    ++serverReads_;
    std::optional<X11DesktopProperties> desktop = k.readRoot();
    std::vector<Ancestry> reparented;
    if (desktop) {
        reparented = k.readWindows(*desktop);
        k.findTopLevels(reparented);
        k.readFrames(reparented, *desktop);
    }
    if (!desktop || k.broken()) {
        connection_.reset();
        return std::nullopt;
    }
    k.watch(*desktop, reparented);
    k.last = desktop;
    k.lastAt = now;
    return desktop;
}

bool X11WindowList::Connection::takeEvents() {
    bool any = reported;
    reported = false;
    for (;;) {
        RootChanges changes;
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            changes |= stackMemory.sort(*event, rootChangesOf(*event, names));
            std::free(event);
        }
        if (changes.has(RootChange::windows)) any = true;
        heard |= changes.without(RootChange::windows).without(RootChange::settingsManager);
        if (!changes.has(RootChange::settingsManager) || broken()) return any;
        // Looking it up waits for a reply, and reports may arrive meanwhile.
        watchSettingsManager();
    }
}

void X11WindowList::Connection::watchSettingsManager() {
    // The previous manager's window may live on; its changes are no one's news any more.
    if (names.settingsOwner != XCB_NONE && !watched.count(names.settingsOwner)) unwatch(names.settingsOwner);
    names.settingsOwner = XCB_NONE;
    if (names.settingsSelection == XCB_NONE) return;
    auto owner = reply<xcb_get_selection_owner_reply_t>(c, xcb_get_selection_owner(c, names.settingsSelection),
                                                        xcb_get_selection_owner_reply);
    if (!owner || owner->owner == XCB_NONE) return;
    names.settingsOwner = owner->owner;
    // Watched from now on: a change after this is reported, and a manager already gone reports an
    // error, which looks it up again.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, names.settingsOwner, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
}

void X11WindowList::Connection::watch(const X11DesktopProperties& desktop, const std::vector<Ancestry>& reparented) {
    std::unordered_set<xcb_window_t> now;
    for (const auto& w : desktop.windows) now.insert(w.window);
    for (const auto& r : reparented) {
        if (r.topLevel != XCB_NONE) now.insert(r.topLevel);
    }
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    recheck = false;
    for (xcb_window_t w : now) {
        if (watched.count(w)) continue;
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
        recheck = true;
    }
    if (recheck) xcb_flush(c);
    watched = std::move(now);
}

void X11WindowList::Connection::unwatchWindows() {
    for (xcb_window_t w : watched) {
        if (w != names.settingsOwner) unwatch(w);
    }
    watched.clear();
    // Changes while unwatched go unheard: the next read asks the server. Those heard before were
    // told already.
    recheck = true;
    reported = false;
    xcb_flush(c);
}

void X11WindowList::Connection::unwatch(xcb_window_t w) {
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    xcb_discard_reply(c, xcb_change_window_attributes_checked(c, w, XCB_CW_EVENT_MASK, &none).sequence);
}

// Rounds 1 and 2: the root's view of the desktop and whether a window manager keeps its list.
std::optional<X11DesktopProperties> X11WindowList::Connection::readRoot() {
    auto stackingCookie = getProperty(c, root, atoms[clientListStacking], listLongs);
    auto currentCookie = getProperty(c, root, atoms[currentDesktop], 1);
    auto checkCookie = getProperty(c, root, atoms[supportingWmCheck], 1);
    auto rootTreeCookie = xcb_query_tree(c, root);
    auto stacking = propertyReply(c, stackingCookie);
    auto current = propertyReply(c, currentCookie);
    auto check = propertyReply(c, checkCookie);
    auto rootTree = reply<xcb_query_tree_reply_t>(c, rootTreeCookie, xcb_query_tree_reply);
    if (!rootTree) return std::nullopt;

    X11DesktopProperties desktop;
    desktop.currentDesktop = cardinal(current.get());

    // A window manager is running only while its check window names itself; a stale stacking list
    // left by one that exited must not be trusted.
    if (auto wmWindow = (check && check->type == XCB_ATOM_WINDOW) ? cardinal(check.get()) : std::nullopt;
        wmWindow && stacking && stacking->type == XCB_ATOM_WINDOW) {
        auto self = propertyReply(c, getProperty(c, *wmWindow, atoms[supportingWmCheck], 1));
        desktop.hasWindowManager = self && self->type == XCB_ATOM_WINDOW && cardinal(self.get()) == *wmWindow;
    }
    if (desktop.hasWindowManager) {
        desktop.stackingBottomToTop = cardinals(stacking.get());
    } else {
        const xcb_window_t* children = xcb_query_tree_children(rootTree.get());
        desktop.stackingBottomToTop.assign(children, children + xcb_query_tree_children_length(rootTree.get()));
    }
    return desktop;
}

// Round 3: everything about every listed window, all requests first. Returns the windows that sit
// inside another window, whose frames the next rounds look for.
std::vector<Ancestry> X11WindowList::Connection::readWindows(X11DesktopProperties& desktop) {
    std::vector<WindowRequests> pending;
    pending.reserve(desktop.stackingBottomToTop.size());
    for (xcb_window_t w : desktop.stackingBottomToTop) pending.push_back(requestWindow(w));

    std::vector<Ancestry> reparented;
    for (const WindowRequests& p : pending) {
        xcb_window_t parent = XCB_NONE;
        std::optional<X11WindowProperties> w = collectWindow(p, parent);
        if (!w) continue;  // gone meanwhile
        if (parent != root && parent != XCB_NONE) reparented.push_back({desktop.windows.size(), parent, parent});
        desktop.windows.push_back(std::move(*w));
    }
    return reparented;
}

WindowRequests X11WindowList::Connection::requestWindow(xcb_window_t w) {
    WindowRequests p{};
    p.window = w;
    p.attributes = xcb_get_window_attributes(c, w);
    p.geometry = xcb_get_geometry(c, w);
    p.position = xcb_translate_coordinates(c, w, root, 0, 0);
    p.tree = xcb_query_tree(c, w);
    p.state = getProperty(c, w, atoms[wmState], 64);
    p.type = getProperty(c, w, atoms[wmWindowType], 64);
    p.desktop = getProperty(c, w, atoms[wmDesktop], 1);
    p.pid = getProperty(c, w, atoms[wmPid], 1);
    p.wmClass = getProperty(c, w, XCB_ATOM_WM_CLASS, textLongs);
    p.netName = getProperty(c, w, atoms[wmName], textLongs);
    p.name = getProperty(c, w, XCB_ATOM_WM_NAME, textLongs);
    p.opacity = getProperty(c, w, atoms[wmWindowOpacity], 1);
    p.netExtents = getProperty(c, w, atoms[frameExtents], 4);
    p.gtkExtents = getProperty(c, w, atoms[gtkFrameExtents], 4);
    if (hasClientIds) p.clientIds = xcb::requestClientPid(c, w);
    return p;
}

// Nothing for a window that is gone; `parent` receives the window's parent.
std::optional<X11WindowProperties> X11WindowList::Connection::collectWindow(const WindowRequests& p,
                                                                            xcb_window_t& parent) {
    // Every reply is collected, also for a window that turns out to be gone.
    auto attributes = reply<xcb_get_window_attributes_reply_t>(c, p.attributes, xcb_get_window_attributes_reply);
    auto geometry = reply<xcb_get_geometry_reply_t>(c, p.geometry, xcb_get_geometry_reply);
    auto position = reply<xcb_translate_coordinates_reply_t>(c, p.position, xcb_translate_coordinates_reply);
    auto tree = reply<xcb_query_tree_reply_t>(c, p.tree, xcb_query_tree_reply);
    auto state = propertyReply(c, p.state);
    auto type = propertyReply(c, p.type);
    auto onDesktop = propertyReply(c, p.desktop);
    auto pid = propertyReply(c, p.pid);
    auto wmClass = propertyReply(c, p.wmClass);
    auto netName = propertyReply(c, p.netName);
    auto name = propertyReply(c, p.name);
    auto opacity = propertyReply(c, p.opacity);
    auto netExtents = propertyReply(c, p.netExtents);
    auto gtkExtents = propertyReply(c, p.gtkExtents);
    std::optional<std::uint32_t> ownerPid;
    if (p.clientIds) ownerPid = xcb::clientPid(c, *p.clientIds);
    if (!attributes || !geometry || !position || !tree) return std::nullopt;

    X11WindowProperties w;
    w.window = p.window;
    w.inputOnly = attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY;
    w.overrideRedirect = attributes->override_redirect;
    w.mapState = mapState(attributes->map_state);
    const double border = geometry->border_width;
    w.clientRect = Rect(position->dst_x - border, position->dst_y - border, geometry->width + 2 * border,
                        geometry->height + 2 * border);
    w.netFrameExtents = propertyFrameExtents(propertyValue(netExtents.get()));
    w.gtkFrameExtents = propertyFrameExtents(propertyValue(gtkExtents.get()));
    w.states = atomNames(state.get());
    w.windowTypes = atomNames(type.get());
    w.desktop = cardinal(onDesktop.get());
    w.netWmPid = cardinal(pid.get());
    w.clientPid = ownerPid;
    if (auto wmClassValue = propertyWmClass(propertyValue(wmClass.get()))) {
        w.wmClassInstance = std::move(wmClassValue->instance);
        w.wmClassName = std::move(wmClassValue->className);
    }
    w.netWmName = propertyText(propertyValue(netName.get()));
    w.wmName = propertyText(propertyValue(name.get()));
    w.opacity = cardinal(opacity.get());
    parent = tree->parent;
    return w;
}

// Rounds 4...: climb to the child of the root, which is the window manager's frame; one round per
// level for all windows at once. A window whose ancestry breaks off gets no top level.
void X11WindowList::Connection::findTopLevels(std::vector<Ancestry>& reparented) {
    std::vector<Ancestry*> climbing;
    for (auto& r : reparented) climbing.push_back(&r);
    for (int depth = 0; depth < deepestAncestry && !climbing.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> cookies;
        for (auto* r : climbing) cookies.push_back(xcb_query_tree(c, r->parent));
        std::vector<Ancestry*> next;
        for (std::size_t i = 0; i < climbing.size(); ++i) {
            auto tree = reply<xcb_query_tree_reply_t>(c, cookies[i], xcb_query_tree_reply);
            Ancestry* r = climbing[i];
            if (!tree) {
                r->topLevel = XCB_NONE;
                continue;
            }
            if (tree->parent == root || tree->parent == XCB_NONE) continue;  // r->parent is the top level
            r->parent = tree->parent;
            r->topLevel = tree->parent;
            next.push_back(r);
        }
        climbing = std::move(next);
    }
    for (auto* r : climbing) r->topLevel = XCB_NONE;  // deeper than any real window manager nests
}

// Last round: the frames' geometry and the opacity compositors read from them.
void X11WindowList::Connection::readFrames(const std::vector<Ancestry>& reparented, X11DesktopProperties& desktop) {
    struct FrameRequests {
        std::size_t index;
        xcb_get_geometry_cookie_t geometry;
        xcb_get_property_cookie_t opacity;
    };
    std::vector<FrameRequests> frames;
    for (const auto& r : reparented) {
        if (r.topLevel == XCB_NONE) continue;
        frames.push_back(
            {r.index, xcb_get_geometry(c, r.topLevel), getProperty(c, r.topLevel, atoms[wmWindowOpacity], 1)});
    }
    for (const auto& f : frames) {
        auto geometry = reply<xcb_get_geometry_reply_t>(c, f.geometry, xcb_get_geometry_reply);
        auto opacity = propertyReply(c, f.opacity);
        if (geometry) desktop.windows[f.index].frameRect = outerRect(geometry->x, geometry->y, *geometry);
        desktop.windows[f.index].frameOpacity = cardinal(opacity.get());
    }
}

}  // namespace quill
