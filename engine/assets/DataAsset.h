#pragma once
// DataAsset: a piece of data authored outside the code (configuration, catalogues, graphs...),
// one per file under data/, loaded once and shared by reference for the whole run.
//
// A concrete asset declares its editor-set fields once, in declaration order:
//     template <class V> void Fields(V& v) { v("gameBaseParameters", gameBaseParameters); }
// and is registered under its kind name so the asset database can create it from a file.
// Plain records inside assets (and saved records) use the same Fields convention.
#include <string>

namespace hl {

class DataAsset {
public:
    virtual ~DataAsset() = default;
    // Path of the file it was loaded from, relative to the data folder ("config/game_storage.json").
    const std::string& AssetPath() const { return assetPath_; }
    void SetAssetPath(std::string path) { assetPath_ = std::move(path); }
    // Called once after every asset of the database has its fields, so references resolve.
    virtual void OnLoaded() {}

private:
    std::string assetPath_;
};

}  // namespace hl
