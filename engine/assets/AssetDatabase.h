#pragma once
// AssetDatabase: loads data assets from files under one data folder, each file once, and owns them
// for as long as the database lives; every pointer it hands out stays valid until then.
//
// File form:  { "kind": "GameStorage", "fields": { ... } }   (a registered AssetKinds name)
//             { "kind": "Prefab", "root": { ...object... } }  (built in)
//
// References between assets load on demand and may form cycles: each asset is created first and
// filled second, and OnLoaded runs on every asset of a load once all of them have their fields.
// A load that fails leaves nothing of itself behind: the assets it had started are forgotten.
//
// Not thread-safe; the main thread loads.
#include <filesystem>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetKinds.h"
#include "engine/assets/ComponentKinds.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/LoadError.h"

namespace hl {

class Prefab;

class AssetDatabase {
public:
    // `assets` and `components` must outlive the database.
    AssetDatabase(std::filesystem::path dataRoot, const AssetKinds& assets, const ComponentKinds& components);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    const AssetKinds& Assets() const { return assetKinds_; }
    const ComponentKinds& Components() const { return componentKinds_; }

    // The asset at `path` (relative to the data folder, "config/game_storage.json"), loaded on first
    // use. Throws LoadError when the file is missing or bad, or is not a T.
    template <class T>
    T* Load(const std::string& path) {
        DataAsset* asset = LoadAsset(path);
        if (T* typed = dynamic_cast<T*>(asset)) return typed;
        FailWrongKind(*asset, typeid(std::remove_const_t<T>));
    }
    // Same as Load: reads better where the asset is normally loaded already.
    template <class T>
    T* Get(const std::string& path) { return Load<T>(path); }
    // Already loaded, or null; never reads a file.
    DataAsset* Find(const std::string& path) const;

    DataAsset* LoadAsset(const std::string& path);
    // Every asset file under `folder` (recursively, in path order); scene files are skipped.
    std::vector<DataAsset*> LoadAll(const std::string& folder);
    template <class T>
    std::vector<T*> LoadAll(const std::string& folder) {
        std::vector<T*> out;
        for (DataAsset* asset : LoadAll(folder))
            if (T* typed = dynamic_cast<T*>(asset)) out.push_back(typed);
        return out;
    }

    // "GameStorage", "Prefab", or "" when the type is not a registered asset kind.
    std::string KindNameOf(std::type_index type) const;
    // A path relative to the data folder, normalised ("a/./b.json" -> "a/b.json"); throws LoadError
    // (naming `fromFile` and `fromWhere`) for absolute paths and paths leaving the data folder.
    std::string NormalizePath(const std::string& path, const std::string& fromFile, const std::string& fromWhere) const;

    // ---- for the loaders (field codecs, scene loader, prefab instantiation) --------------------
    // The asset at `path`, created (not necessarily filled yet) and queued for filling. Errors name
    // the referring place. Callers finish with Settle(), or Rollback() when their own load fails.
    DataAsset* Acquire(const std::string& path, const std::string& fromFile, const std::string& fromWhere);
    // Fills every queued asset (which may queue more), then runs OnLoaded on each. On failure it
    // forgets the whole unsettled batch and rethrows.
    void Settle();
    // Forgets every asset acquired since the last Settle.
    void Rollback();
    // Prefabs of the unsettled batch that a load has just assembled and resolved in full (the
    // scene loader's instances): Settle does not assemble them once more to check them. The
    // camp's interface alone is a few thousand objects.
    void MarkAssembled(const std::vector<const Prefab*>& prefabs);

private:
    enum class State {
        Created,
        Filling,
        Filled,
        Ready
    };
    struct Entry {
        std::unique_ptr<DataAsset> asset;
        const AssetKind* kind = nullptr;  // null for a prefab
        Json fields;
        State state = State::Created;
        bool assembled = false;  // a prefab already built in full by the load that acquired it
    };

    DataAsset* Create(const std::string& path, Json document);
    void Fill(const std::string& path, Entry& entry);
    void FillFields(const std::string& path, Entry& entry);
    [[noreturn]] void FailWrongKind(const DataAsset& asset, std::type_index wanted) const;

    std::filesystem::path root_;
    const AssetKinds& assetKinds_;
    const ComponentKinds& componentKinds_;
    std::unordered_map<std::string, Entry> entries_;
    std::vector<std::string> batch_;  // acquired since the last Settle, in acquisition order
    int settleDepth_ = 0;
};

}  // namespace hl
