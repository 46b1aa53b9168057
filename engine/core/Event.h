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
// A raise holds the current list alive while it walks it (no allocation per raise). Subscribing
// and unsubscribing change the list in place when no raise is walking it, so a component that
// subscribes in OnEnabled and leaves in OnDisabled costs nothing once the list has grown to size;
// while a raise walks it, they change a copy (allocated) that the next raise will see.
//
// Debug builds also count every pair a live event holds in the receiver ledger
// (ReceiverLedger.h), so a component destroyed while still subscribed is caught at its
// destruction rather than at the next raise.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/ReceiverLedger.h"

namespace hl {

template <class... Args>
class Event {
public:
    using Thunk = void (*)(void* receiver, const void* extra, Args... args);

#ifndef NDEBUG
    // The ledger counts pairs per event, so a copy holds its receivers once more and a move
    // hands the holdings over with the list.
    Event() = default;
    Event(const Event& other) : pairs_(other.pairs_) { HoldAll(); }
    Event(Event&& other) noexcept : pairs_(std::move(other.pairs_)) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            ReleaseAll();
            pairs_ = other.pairs_;
            HoldAll();
        }
        return *this;
    }
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            ReleaseAll();
            pairs_ = std::move(other.pairs_);
        }
        return *this;
    }
    ~Event() { ReleaseAll(); }
#endif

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
        std::shared_ptr<const List> snapshot = pairs_;  // keeps this raise's list alive and unchanged
        if (!snapshot) return;
        for (const Pair& p : *snapshot) p.thunk(p.receiver, p.extra, args...);
    }

    bool HasSubscribers() const { return pairs_ && !pairs_->empty(); }
    std::size_t SubscriberCount() const { return pairs_ ? pairs_->size() : 0; }
    void Clear() {
#ifndef NDEBUG
        ReleaseAll();
#endif
        pairs_.reset();
    }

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

    // The list to change: the current one when nothing else holds it (no raise is walking it and
    // no copied event shares it), otherwise a copy that replaces it.
    List& Writable() {
        if (!pairs_) pairs_ = std::make_shared<List>();
        else if (pairs_.use_count() > 1) pairs_ = std::make_shared<List>(*pairs_);
        return *pairs_;
    }
    void Add(Pair pair) {
#ifndef NDEBUG
        debug::HoldReceiver(pair.receiver);
#endif
        Writable().push_back(std::move(pair));
    }
    void Remove(void* receiver, Thunk thunk, const void*) {
        if (!pairs_) return;
        for (std::size_t i = pairs_->size(); i-- > 0;) {
            const Pair& p = (*pairs_)[i];
            if (p.receiver == receiver && p.thunk == thunk) {
                List& list = Writable();
#ifndef NDEBUG
                debug::ReleaseReceiver(receiver);
#endif
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

#ifndef NDEBUG
    void HoldAll() const {
        if (pairs_)
            for (const Pair& p : *pairs_) debug::HoldReceiver(p.receiver);
    }
    void ReleaseAll() const {
        if (pairs_)
            for (const Pair& p : *pairs_) debug::ReleaseReceiver(p.receiver);
    }
#endif

    std::shared_ptr<List> pairs_;
};

}  // namespace hl
