/*
 * Exercises change notification: a property stores a value and then calls its observers in the
 * order they were attached, and a signal does the same calling without a stored value. Each
 * subscription lives as long as the connection object returned for it, so the tests keep these in
 * named variables. Slots may disconnect or set other properties while a notification is still
 * running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Observable.h"

using namespace quill;

TEST(Property, StoresBeforeNotifyingEveryObserverInOrder) {
    Property<int> p(1);
    std::vector<std::string> log;
    // Logs both the value passed in and the one read back, so "a2/2" proves the store came before
    // the call.
    auto a = p.onChange([&](const int& v) { log.push_back("a" + std::to_string(v) + "/" + std::to_string(p.get())); });
    auto b = p.onChange([&](const int& v) { log.push_back("b" + std::to_string(v)); });
    p.set(2);
    p.set(2);  // an equal value still notifies
    EXPECT_EQ(log, (std::vector<std::string>{"a2/2", "b2", "a2/2", "b2"}));
}

TEST(Property, ObserveDeliversCurrentValueFirst) {
    Property<std::string> p("x");
    std::vector<std::string> seen;
    auto c = p.observe([&](const std::string& v) { seen.push_back(v); });
    p = std::string("y");
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "y"}));
}

TEST(Signal, DisconnectDuringNotifyIsSafe) {
    Signal<int> s;
    std::vector<int> log;
    Connection second;
    // The slot captures both connections by reference, which works because they are assigned
    // before the first emit runs it.
    Connection first = s.connect([&](int v) {
        log.push_back(v);
        second.disconnect();  // the later slot must not run in this emission
        first.disconnect();   // nor may disconnecting itself break the loop
    });
    second = s.connect([&](int v) { log.push_back(100 + v); });
    s.emit(1);
    s.emit(2);
    // The first emit logs 1 and removes both slots, so 101 never appears and the second emit finds
    // nobody.
    EXPECT_EQ(log, (std::vector<int>{1}));
    EXPECT_EQ(s.connectionCount(), 0u);
}

TEST(Signal, ConnectionEndsWithItsOwnerAndOutlivesTheSignal) {
    int calls = 0;
    Connection outer;
    {
        Signal<> s;
        {
            Connection c = s.connect([&] { ++calls; });
            s.emit();
        }
        // The inner connection ended with its scope, so this emit leaves the count at 1.
        s.emit();
        outer = s.connect([&] { ++calls; });
    }
    outer.disconnect();  // signal already gone: nothing happens
    EXPECT_EQ(calls, 1);
}

TEST(Property, ObserverMaySetAnotherPropertyWhileNotified) {
    Property<int> a, b;
    std::vector<int> seen;
    auto c1 = a.onChange([&](const int& v) { b.set(v * 10); });
    auto c2 = b.onChange([&](const int& v) { seen.push_back(v); });
    // Notification nests: setting a to 3 sets b to 30, whose observer runs before this call
    // returns.
    a.set(3);
    EXPECT_EQ(b.get(), 30);
    EXPECT_EQ(seen, (std::vector<int>{30}));
}
