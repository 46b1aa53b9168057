#pragma once
// InplaceFunction<R(Args...)>: a move-only std::function that keeps its callable inside itself,
// so making, moving and dropping one never allocates. For callbacks made many times a minute
// (a tween's completion): a std::function puts any capture above two pointers on the heap.
//
//   InplaceFunction<void()> done = [this, target] { Park(target); };
//
// What it may hold is checked where it is built: a callable larger than `Capacity` bytes, more
// aligned than std::max_align_t or whose move may throw does not compile (capture a pointer to the
// larger state instead). An empty std::function or null function pointer makes an empty one.
// Calling an empty one is a programmer error.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/Assert.h"

namespace hl {

template <class Signature, std::size_t Capacity = 64>
class InplaceFunction;

template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}

    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InplaceFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
        InplaceFunction(F&& callable) {  // NOLINT(bugprone-forwarding-reference-overload): implicit, as std::function's; never an InplaceFunction
        using D = std::decay_t<F>;
        static_assert(sizeof(D) <= Capacity,
                      "InplaceFunction: the callable is too large; capture a pointer to its state");
        static_assert(alignof(D) <= alignof(std::max_align_t), "InplaceFunction: the callable is over-aligned");
        static_assert(std::is_nothrow_move_constructible_v<D>, "InplaceFunction: the callable's move may throw");
        if constexpr (IsNullable<D>::value)
            if (!callable) return;
        ::new (static_cast<void*>(storage_)) D(std::forward<F>(callable));
        ops_ = &kOps<D>;
    }

    InplaceFunction(InplaceFunction&& other) noexcept { TakeFrom(other); }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    R operator()(Args... args) {
        HL_ASSERT(ops_, "an InplaceFunction was called while empty");
        return ops_->call(storage_, std::forward<Args>(args)...);
    }

private:
    template <class D>
    struct IsNullable : std::bool_constant<std::is_pointer_v<D> || std::is_member_pointer_v<D>> {};
    template <class S>
    struct IsNullable<std::function<S>> : std::true_type {};

    // The formatter (version 14) turns this member back and forth between two spellings.
    // clang-format off
    struct Ops {
        R (*call)(void* self, Args&&... args);
        void (*moveTo)(void* to, void* from) noexcept;  // move-constructs at `to`, destroys `from`
        void (*destroy)(void* self) noexcept;
    };
    // clang-format on
    template <class D>
    static constexpr Ops kOps{
        [](void* self, Args&&... args) -> R { return std::invoke(*static_cast<D*>(self), std::forward<Args>(args)...); },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* self) noexcept { static_cast<D*>(self)->~D(); }};

    void Reset() noexcept {
        if (ops_) std::exchange(ops_, nullptr)->destroy(storage_);
    }
    void TakeFrom(InplaceFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->moveTo(storage_, other.storage_);
        ops_ = std::exchange(other.ops_, nullptr);
    }

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace hl
