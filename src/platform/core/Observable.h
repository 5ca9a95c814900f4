#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quill {

// A connection ends when it is destroyed or disconnected. Keep it in the observer that owns the
// callback so that the callback never outlives what it captures.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, {})) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            disconnect_ = std::exchange(other.disconnect_, {});
        }
        return *this;
    }
    ~Connection() { disconnect(); }

    void disconnect() {
        if (auto d = std::exchange(disconnect_, {})) d();
    }
    bool connected() const { return static_cast<bool>(disconnect_); }

private:
    std::function<void()> disconnect_;
};

// Calls every connected slot in connection order. Slots may connect, disconnect or emit again while
// being called: each emission works on a snapshot, and a slot disconnected meanwhile is skipped.
template <class... Args>
class Signal {
public:
    Signal() : slots_(std::make_shared<std::vector<std::shared_ptr<Slot>>>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(std::function<void(Args...)> fn) {
        auto slot = std::make_shared<Slot>(Slot{std::move(fn), true});
        slots_->push_back(slot);
        std::weak_ptr<std::vector<std::shared_ptr<Slot>>> weakList = slots_;
        std::weak_ptr<Slot> weakSlot = slot;
        return Connection([weakList, weakSlot] {
            auto s = weakSlot.lock();
            if (!s) return;
            s->live = false;
            if (auto list = weakList.lock()) {
                list->erase(std::remove(list->begin(), list->end(), s), list->end());
            }
        });
    }

    void emit(Args... args) const {
        const auto snapshot = *slots_;
        for (const auto& slot : snapshot) {
            if (slot->live) slot->fn(args...);
        }
    }

    std::size_t connectionCount() const { return slots_->size(); }

private:
    struct Slot {
        std::function<void(Args...)> fn;
        bool live;
    };
    std::shared_ptr<std::vector<std::shared_ptr<Slot>>> slots_;
};

// A published value: set() stores the value first, then notifies every observer, also when the
// new value equals the old one.
template <class T>
class Property {
public:
    Property() = default;
    explicit Property(T initial) : value_(std::move(initial)) {}
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;

    const T& get() const { return value_; }
    const T& operator()() const { return value_; }
    operator const T&() const { return value_; }

    void set(T value) {
        value_ = std::move(value);
        changed_.emit(value_);
    }
    Property& operator=(T value) {
        set(std::move(value));
        return *this;
    }

    // Called with every new value.
    [[nodiscard]] Connection onChange(std::function<void(const T&)> fn) { return changed_.connect(std::move(fn)); }

    // Called at once with the current value, then with every new value.
    [[nodiscard]] Connection observe(std::function<void(const T&)> fn) {
        fn(value_);
        return changed_.connect(std::move(fn));
    }

private:
    T value_{};
    Signal<const T&> changed_;
};

}  // namespace quill
