#pragma once
// AssetKinds: the data asset kinds a file's "kind" may name. Game code registers its kinds once at
// start-up and hands the table to the AssetDatabase:
//     kinds.Register<GameStorage>("GameStorage");
// "Prefab" is built in (the database knows its file form); do not register it.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/KindTable.h"

namespace hl {

struct AssetKind {
    std::string name;
    std::type_index type;
    std::unique_ptr<DataAsset> (*create)();
    // Reads the file's "fields" object into an asset this kind created.
    void (*read)(DataAsset& asset, const Json& fields, ReadContext& ctx);
    Json (*write)(const DataAsset& asset, WriteContext& ctx);
};

class AssetKinds {
public:
    AssetKinds() : table_("asset") {}

    template <class T>
    void Register(std::string name) {
        static_assert(std::is_base_of_v<DataAsset, T>, "an asset kind derives from DataAsset");
        static_assert(std::is_default_constructible_v<T>, "an asset kind is created empty, then filled");
        table_.Add(AssetKind{std::move(name), typeid(T), [] { return std::unique_ptr<DataAsset>(std::make_unique<T>()); },
                             &ReadAs<T>, &WriteAs<T>});
    }

    const AssetKind* Find(std::string_view name) const { return table_.Find(name); }
    // Throws UnknownKindError naming the kind.
    const AssetKind& Get(std::string_view name) const { return table_.Get(name); }
    const AssetKind* FindByType(std::type_index type) const { return table_.FindByType(type); }

private:
    template <class T>
    static void ReadAs(DataAsset& asset, const Json& fields, ReadContext& ctx) {
        if constexpr (FieldRecord<T>) ReadFields(fields, static_cast<T&>(asset), ctx);
        else RequireNoFields(fields, ctx);
    }
    template <class T>
    static Json WriteAs(const DataAsset& asset, WriteContext& ctx) {
        if constexpr (FieldRecord<T>) return WriteFields(static_cast<const T&>(asset), ctx);
        else return Json::object();
    }

    detail::KindTable<AssetKind> table_;
};

}  // namespace hl
