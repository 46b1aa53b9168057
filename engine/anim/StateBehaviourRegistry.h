#pragma once
// StateBehaviourRegistry: behaviour kind name -> how to make one. The game registers its kinds
// at start-up and hands the registry to the AnimationSystem; animators create their behaviours
// from it when they first run.
//
// A kind is a StateBehaviour subclass with a default constructor and a Fields list:
//     struct Wobble : StateBehaviour {
//         float period = 2.0f;
//         template <class V> void Fields(V& v) { v("period", period); }
//     };
//     registry.Add<Wobble>("Wobble");
// An entry's numbers fill float/double/int fields, its texts std::string fields and its flags
// bool fields, by name. Registering a name twice is a programmer mistake (std::logic_error).
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/anim/AnimatorState.h"
#include "engine/anim/StateBehaviour.h"

namespace hl {

namespace detail {

// Visits a behaviour's fields and copies in the entry's values by name. Names that no field took
// are left in the entry's "unused" lists for the error message.
class BehaviourFieldFiller {
public:
    explicit BehaviourFieldFiller(const StateBehaviourEntry& entry);

    template <class T>
    void operator()(std::string_view name, T& field) {
        if constexpr (std::is_same_v<T, bool>) {
            if (const bool* v = TakeFlag(name)) field = *v;
        } else if constexpr (std::is_arithmetic_v<T>) {
            if (const float* v = TakeNumber(name)) field = static_cast<T>(*v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (const std::string* v = TakeText(name)) field = *v;
        } else {
            static_assert(std::is_same_v<T, bool>, "behaviour fields are numbers, strings or bools");
        }
    }
    // Empty when every value found its field; otherwise says which did not.
    std::string Leftovers() const;

private:
    const float* TakeNumber(std::string_view name);
    const std::string* TakeText(std::string_view name);
    const bool* TakeFlag(std::string_view name);

    const StateBehaviourEntry& entry_;
    std::vector<bool> numberUsed_, textUsed_, flagUsed_;
};

}  // namespace detail

class StateBehaviourRegistry {
public:
    template <class T>
    void Add(std::string kind) {  // NOLINT(performance-unnecessary-value-param): moved on; missed in a template
        static_assert(std::is_base_of_v<StateBehaviour, T>);
        AddFactory(std::move(kind), [](const StateBehaviourEntry& entry, std::string& error) {
            auto behaviour = std::make_unique<T>();
            detail::BehaviourFieldFiller filler(entry);
            behaviour->Fields(filler);
            error = filler.Leftovers();
            return std::unique_ptr<StateBehaviour>(std::move(behaviour));
        });
    }

    bool Contains(std::string_view kind) const { return factories_.find(kind) != factories_.end(); }

    // A new behaviour for `entry`. Throws std::invalid_argument "<where>: <problem>" for an
    // unknown kind or a value no field of the kind takes.
    std::unique_ptr<StateBehaviour> Create(const StateBehaviourEntry& entry, const std::string& where) const;

private:
    using Factory = std::function<std::unique_ptr<StateBehaviour>(const StateBehaviourEntry&, std::string& error)>;
    void AddFactory(std::string kind, Factory factory);

    std::map<std::string, Factory, std::less<>> factories_;
};

}  // namespace hl
