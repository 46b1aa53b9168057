#pragma once
// UiAction<Args...>: the listener list of a widget (a button's click, a toggle's or slider's value
// change). Unlike Event, listeners are plain callables without keys: widget handlers are always
// installed as "remove all, then add one", so nothing ever needs to remove a single listener.
//
// Invoke copies the list first, so a listener may clear or extend the list while it runs; the
// change applies from the next invocation.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace hl {

template <class... Args>
class UiAction {
public:
    using Listener = std::function<void(Args...)>;

    void AddListener(Listener fn) {
        if (fn) listeners_.push_back(std::move(fn));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        const std::vector<Listener> snapshot = listeners_;
        for (const Listener& fn : snapshot) fn(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace hl
