#pragma once
// Reaches a saved field of a record by its name through the record's Fields() list. Only the
// save's repairs use it: the records keep their fields private and offer no setters for counts
// that the game itself only ever changes through its rules.
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace hl::game {

template <class T, class R>
T& SavedField(R& record, std::string_view name) {
    T* found = nullptr;
    auto visit = [&](const char* fieldName, auto& field) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, T>)
            if (name == fieldName) found = &field;
    };
    record.Fields(visit);
    if (!found) throw std::logic_error("no saved field " + std::string(name) + " of that type");
    return *found;
}

}  // namespace hl::game
