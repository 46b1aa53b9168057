#pragma once
// ComponentKinds: the component kinds a scene or prefab may name. Game code registers its kinds once
// at start-up and hands the table to the AssetDatabase:
//     kinds.Register<BuildingController>("BuildingController");
// A kind's editor-set fields are its Fields list; a component without one takes no fields.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/KindTable.h"
#include "engine/core/Component.h"

namespace hl {

struct ComponentKind {
    std::string name;
    std::type_index type;
    std::unique_ptr<Component> (*create)();
    void (*read)(Component& component, const Json& fields, ReadContext& ctx);
    Json (*write)(const Component& component, WriteContext& ctx);
};

class ComponentKinds {
public:
    ComponentKinds() : table_("component") {}

    template <class T>
    void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "a component kind derives from Component");
        static_assert(std::is_default_constructible_v<T>, "a component kind is created empty, then filled");
        table_.Add(ComponentKind{std::move(name), typeid(T),
                                 [] { return std::unique_ptr<Component>(std::make_unique<T>()); }, &ReadAs<T>,
                                 &WriteAs<T>});
    }

    const ComponentKind* Find(std::string_view name) const { return table_.Find(name); }
    // Throws UnknownKindError naming the kind.
    const ComponentKind& Get(std::string_view name) const { return table_.Get(name); }
    const ComponentKind* FindByType(std::type_index type) const { return table_.FindByType(type); }
    // The registered kind of this very component (its dynamic type), or null.
    const ComponentKind* KindOf(const Component& component) const { return FindByType(typeid(component)); }

private:
    template <class T>
    static void ReadAs(Component& component, const Json& fields, ReadContext& ctx) {
        if constexpr (FieldRecord<T>) ReadFields(fields, static_cast<T&>(component), ctx);
        else RequireNoFields(fields, ctx);
    }
    template <class T>
    static Json WriteAs(const Component& component, WriteContext& ctx) {
        if constexpr (FieldRecord<T>) return WriteFields(static_cast<const T&>(component), ctx);
        else return Json::object();
    }

    detail::KindTable<ComponentKind> table_;
};

}  // namespace hl
