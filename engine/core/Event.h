#pragma once
// Event<Args...>: a synchronous multicast callback list.
//
// Contract (the whole game relies on it):
//  - Subscribe appends a (receiver, handler) pair; the same pair may be present several times.
//  - Unsubscribe removes the LAST pair equal to the given one; no-op when absent.
//  - Raise calls the pairs present when the raise began, in subscription order. Pairs added or
//    removed by a handler take effect for the next raise only.
//  - A handler may raise further events; they run to completion before the outer raise goes on.
//  - Raising with no subscribers does nothing.
//
// Handlers are member functions bound to a receiver, so equality is exact:
//     SomeEvent.Subscribe<&Listener::OnThing>(this);
//     SomeEvent.Unsubscribe<&Listener::OnThing>(this);
// Free functions and lambdas are allowed through SubscribeFn with an explicit key object, which
// is what makes them removable.
//
// The list is immutable and shared: subscribe/unsubscribe build a new one (rare), a raise keeps
// the current one alive while it walks it, which costs no allocation per raise.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hl {

template <class... Args>
class Event {
public:
    using Thunk = void (*)(void* receiver, const void* extra, Args... args);

    template <auto Member, class T>
    void Subscribe(T* receiver) {
        Add(Pair{receiver, &MemberThunk<Member, T>, nullptr, nullptr});
    }
    template <auto Member, class T>
    void Unsubscribe(T* receiver) {
        Remove(receiver, &MemberThunk<Member, T>, nullptr);
    }

    // A callable identified by `key` (usually the owning object). Removal matches on key only,
    // and removes the last pair subscribed with that key through SubscribeFn.
    void SubscribeFn(const void* key, std::function<void(Args...)> fn) {
        auto holder = std::make_shared<std::function<void(Args...)>>(std::move(fn));
        Add(Pair{const_cast<void*>(key), &FunctionThunk, holder.get(), holder});
    }
    void UnsubscribeFn(const void* key) { Remove(const_cast<void*>(key), &FunctionThunk, nullptr); }

    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot = pairs_;  // keeps this raise's list alive
        if (!snapshot) return;
        for (const Pair& p : *snapshot) p.thunk(p.receiver, p.extra, args...);
    }

    bool HasSubscribers() const { return pairs_ && !pairs_->empty(); }
    std::size_t SubscriberCount() const { return pairs_ ? pairs_->size() : 0; }
    void Clear() { pairs_.reset(); }

private:
    struct Pair {
        void* receiver;
        Thunk thunk;
        const void* extra;                  // the callable of a SubscribeFn pair
        std::shared_ptr<const void> owner;  // keeps `extra` alive
    };
    using List = std::vector<Pair>;

    template <auto Member, class T>
    static void MemberThunk(void* receiver, const void*, Args... args) {
        (static_cast<T*>(receiver)->*Member)(args...);
    }
    static void FunctionThunk(void*, const void* extra, Args... args) {
        (*static_cast<const std::function<void(Args...)>*>(extra))(args...);
    }

    void Add(Pair pair) {
        auto next = pairs_ ? std::make_shared<List>(*pairs_) : std::make_shared<List>();
        next->push_back(std::move(pair));
        pairs_ = std::move(next);
    }
    void Remove(void* receiver, Thunk thunk, const void*) {
        if (!pairs_) return;
        for (std::size_t i = pairs_->size(); i-- > 0;) {
            const Pair& p = (*pairs_)[i];
            if (p.receiver == receiver && p.thunk == thunk) {
                auto next = std::make_shared<List>(*pairs_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                pairs_ = std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const List> pairs_;
};

}  // namespace hl
