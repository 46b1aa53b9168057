#pragma once
// Ref<T>: a reference to a scene object or component that answers "gone" once its target is
// destroyed, instead of dangling. Targets carry a Lifetime; destroying them ends it.
// Dereferencing (-> or *) is for a Ref whose target is known to live; debug builds stop at one
// whose target is gone (or that never had one). Ask Get() or the bool first when it may be gone.
#include <memory>

#include "engine/core/Assert.h"

namespace hl {

class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : Lifetime() {}  // a copy is a new life
    // Assigning keeps this life (so a self-assignment has nothing to guard against).
    Lifetime& operator=(const Lifetime&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)
    void End() { token_.reset(); }
    bool Alive() const { return token_ != nullptr; }
    std::weak_ptr<const void> Watch() const { return token_; }

private:
    std::shared_ptr<const void> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->GetLifetime().Watch() : std::weak_ptr<const void>{}) {}
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.Raw()), life_(other.Life()) {}

    // Null once the target is destroyed.
    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const {
        T* target = Get();
        HL_ASSERT(target, "a Ref was dereferenced after its target was destroyed, or it never had one");
        return target;
    }
    T& operator*() const {
        T* target = Get();
        HL_ASSERT(target, "a Ref was dereferenced after its target was destroyed, or it never had one");
        return *target;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    T* Raw() const { return ptr_; }
    const std::weak_ptr<const void>& Life() const { return life_; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

}  // namespace hl
