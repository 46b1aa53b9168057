#pragma once
// CancellationSource / CancellationToken: how a component tells its waiting routines to stop.
//
// A component owns one source (usually created with it) and hands its Token() to every wait of
// its routines; cancelling the source makes each of those routines end quietly at its next step
// (see Awaitables.h). Cancelling never resumes anything by itself and is legal at any time, also
// from inside a routine body or an event handler.
//
// Ownership: the source and its tokens share one flag. A token may outlive its source (a routine
// frame can hold one after the component is gone); it then keeps answering what the source last
// said. Destroying a source does NOT cancel it: components cancel explicitly when destroyed.
// Main thread only, like everything that touches routines.
#include <memory>
#include <utility>

namespace hl {

class CancellationToken {
public:
    // A token that is never cancelled.
    CancellationToken() = default;

    bool IsCancelled() const { return flag_ && *flag_; }
    // False for the default token, which nothing can ever cancel.
    bool CanBeCancelled() const { return flag_ != nullptr; }

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<const bool> flag) : flag_(std::move(flag)) {}

    std::shared_ptr<const bool> flag_;
};

class CancellationSource {
public:
    CancellationSource() : flag_(std::make_shared<bool>(false)) {}
    // Not copyable: two components sharing one switch by accident is a bug we want to see early.
    CancellationSource(const CancellationSource&) = delete;
    CancellationSource& operator=(const CancellationSource&) = delete;
    // Moving hands the switch over; the moved-from source is fresh and uncancelled, so
    // `source = CancellationSource{}` is the way to start over with a new switch while tokens
    // handed out earlier keep the old one.
    CancellationSource(CancellationSource&& other) noexcept
        : flag_(std::exchange(other.flag_, std::make_shared<bool>(false))) {}
    CancellationSource& operator=(CancellationSource&& other) noexcept {
        if (this != &other) flag_ = std::exchange(other.flag_, std::make_shared<bool>(false));
        return *this;
    }

    // Idempotent.
    void Cancel() { *flag_ = true; }
    bool IsCancelled() const { return *flag_; }
    CancellationToken Token() const { return CancellationToken(flag_); }

private:
    std::shared_ptr<bool> flag_;
};

}  // namespace hl
