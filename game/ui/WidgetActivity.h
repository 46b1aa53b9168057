#pragma once
// Showing and hiding a widget the panel or a card refers to, by object or by component. A field
// left unset in the data is skipped, so a layout without some optional part still works.
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hl::game {

template <class T>
void SetObjectActive(const Ref<T>& ref, bool active) {
    if (!ref) return;
    if constexpr (std::is_same_v<T, GameObject>) ref->SetActive(active);
    else ref->gameObject().SetActive(active);
}

// The object's own switch (not its parents'); false for an unset field.
template <class T>
bool ObjectActiveSelf(const Ref<T>& ref) {
    if (!ref) return false;
    if constexpr (std::is_same_v<T, GameObject>) return ref->ActiveSelf();
    else return ref->gameObject().ActiveSelf();
}

}  // namespace hl::game
