#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <string>

#include "platform/x11/X11AtomCache.h"
#include "platform/x11/XvfbServer.h"

namespace quill {
namespace {

using testing::XvfbServer;

TEST(X11AtomCache, InternsInOneBatchAndNamesOnlyAtomsTheServerHas) {
    if (!XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    ASSERT_TRUE(server.start());
    xcb_connection_t* c = xcb_connect(server.display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));

    x11::AtomCache cache(c);
    const char* const names[] = {"_NET_WM_STATE", "_NET_WM_NAME", "WM_CLASS"};
    ASSERT_TRUE(cache.intern(names));
    EXPECT_EQ(cache.atom("WM_CLASS"), XCB_ATOM_WM_CLASS);  // predefined atoms keep their numbers
    const std::uint32_t state = cache.atom("_NET_WM_STATE");
    EXPECT_NE(state, XCB_ATOM_NONE);
    EXPECT_EQ(cache.names().at(state), "_NET_WM_STATE");

    // A name the server has never seen: nothing, and nothing kept, until someone interns it.
    const std::string fresh = "QUILL_TEST_ATOM_" + std::to_string(server.number());
    EXPECT_EQ(cache.existing(fresh), XCB_ATOM_NONE);
    x11::AtomCache other(c);
    const std::uint32_t made = other.atom(fresh);
    EXPECT_NE(made, XCB_ATOM_NONE);
    EXPECT_EQ(cache.existing(fresh), made);
    EXPECT_EQ(cache.names().at(made), fresh);

    // Without a connection every answer is none.
    x11::AtomCache none(nullptr);
    EXPECT_FALSE(none.intern(names));
    EXPECT_EQ(none.atom("WM_CLASS"), XCB_ATOM_NONE);
    xcb_disconnect(c);
}

}  // namespace
}  // namespace quill
