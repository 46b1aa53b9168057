#pragma once
// KindTable: kind name -> entry, shared by AssetKinds and ComponentKinds. Kinds are registered once
// at start-up; registering a name or a type twice is a programmer mistake and throws.
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace hl {

// Thrown by Get() for a name nobody registered; the message names the kind.
class UnknownKindError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

template <class Entry>
class KindTable {
public:
    explicit KindTable(std::string what) : what_(std::move(what)) {}

    void Add(Entry entry) {
        if (byName_.count(entry.name))
            throw std::logic_error(what_ + " kind \"" + entry.name + "\" registered twice");
        if (byType_.count(entry.type))
            throw std::logic_error(what_ + " kind \"" + entry.name + "\": its C++ type is already registered as \"" +
                                   byType_.at(entry.type) + "\"");
        byType_.emplace(entry.type, entry.name);
        std::string name = entry.name;
        byName_.emplace(std::move(name), std::move(entry));
    }
    const Entry* Find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : &it->second;
    }
    const Entry& Get(std::string_view name) const {
        if (const Entry* e = Find(name)) return *e;
        throw UnknownKindError("unknown " + what_ + " kind \"" + std::string(name) + "\"");
    }
    const Entry* FindByType(std::type_index type) const {
        auto it = byType_.find(type);
        return it == byType_.end() ? nullptr : Find(it->second);
    }

private:
    std::string what_;
    std::map<std::string, Entry, std::less<>> byName_;
    std::unordered_map<std::type_index, std::string> byType_;
};

}  // namespace detail
}  // namespace hl
