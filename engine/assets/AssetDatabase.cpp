/*
 * Loads data files into assets, keeping one object per normalized path so that files can refer to
 * each other. Acquire() and Create() register an unfilled asset and queue it in a batch; Settle()
 * then fills the queued assets and calls OnLoaded() on them. A reference met while filling gets
 * its pointer straight away, though the asset behind it may not be filled yet. When the outermost
 * load fails, the assets its batch added are removed again, while those from earlier loads stay.
 */
#include "engine/assets/AssetDatabase.h"

#include <algorithm>

#include "engine/assets/ObjectBuilder.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/Scene.h"

namespace hl {

namespace fs = std::filesystem;

AssetDatabase::AssetDatabase(fs::path dataRoot, const AssetKinds& assets, const ComponentKinds& components)
    : root_(std::move(dataRoot)), assetKinds_(assets), componentKinds_(components) {}

AssetDatabase::~AssetDatabase() = default;

std::string AssetDatabase::NormalizePath(const std::string& path, const std::string& fromFile,
                                         const std::string& fromWhere) const {
    if (path.empty()) throw LoadError(fromFile, fromWhere, "empty asset path");
    fs::path p(path);
    if (p.is_absolute() || p.has_root_name())
        throw LoadError(fromFile, fromWhere, "asset path \"" + path + "\" must be relative to the data folder");
    // The normalized text is the key in entries_, so "a/../b.json" and "b.json" share one asset.
    // The work is purely textual: "a/../../b.json" becomes "../b.json" and is refused, while a
    // file named "..b.json" passes.
    std::string normal = p.lexically_normal().generic_string();
    if (normal == ".." || normal.rfind("../", 0) == 0)
        throw LoadError(fromFile, fromWhere, "asset path \"" + path + "\" leaves the data folder");
    return normal;
}

// Never loads: gives null for an unknown path and also for an asset still waiting to be filled or
// finished.
DataAsset* AssetDatabase::Find(const std::string& path) const {
    auto it = entries_.find(fs::path(path).lexically_normal().generic_string());
    return it == entries_.end() || it->second.state != State::Ready ? nullptr : it->second.asset.get();
}

DataAsset* AssetDatabase::LoadAsset(const std::string& path) {
    DataAsset* asset = nullptr;
    try {
        asset = Acquire(path, path, "/");
    } catch (...) {
        // A load made from inside a running Settle() leaves the batch alone, because the outer
        // loop is still walking it by index and rolls back itself if the error reaches it.
        if (settleDepth_ == 0) Rollback();
        throw;
    }
    Settle();
    return asset;
}

DataAsset* AssetDatabase::Acquire(const std::string& path, const std::string& fromFile, const std::string& fromWhere) {
    std::string key = NormalizePath(path, fromFile, fromWhere);
    // An entry is returned in whatever state it is in. If A refers to B and B back to A, B gets
    // the pointer to the half-filled A here instead of reading its file again.
    if (auto it = entries_.find(key); it != entries_.end()) return it->second.asset.get();
    fs::path full = root_ / key;
    std::error_code ec;
    // Something there that is not a file (a folder, a device) is for ParseJsonFile to name.
    if (!fs::exists(full, ec)) throw LoadError(fromFile, fromWhere, "asset file \"" + key + "\" not found");
    return Create(key, ParseJsonFile(full, key));
}

DataAsset* AssetDatabase::Create(const std::string& path, Json document) {
    if (!document.is_object())
        throw LoadError(path, "/", "expected an object with a \"kind\", got " + DescribeJsonType(document));
    auto kindIt = document.find("kind");
    if (kindIt == document.end()) throw LoadError(path, "/", "missing \"kind\"");
    if (!kindIt->is_string())
        throw LoadError(path, "/kind", "expected a string, got " + DescribeJsonType(*kindIt));
    std::string kindName = kindIt->get<std::string>();
    if (kindName == "Scene")
        throw LoadError(path, "/kind", "a scene is not an asset; scenes are loaded by the scene loader");

    bool isPrefab = kindName == "Prefab";
    const AssetKind* kind = nullptr;
    if (!isPrefab) {
        kind = assetKinds_.Find(kindName);
        if (!kind) throw LoadError(path, "/kind", "unknown asset kind \"" + kindName + "\"");
    }
    const char* body = isPrefab ? "root" : "fields";
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "kind" && it.key() != body)
            throw LoadError(path, "/" + it.key(),
                            "unknown member \"" + it.key() + "\" (a " + kindName + " file has \"kind\" and \"" + body + "\")");

    Entry entry;
    entry.kind = kind;
    if (isPrefab) {
        auto root = document.find("root");
        if (root == document.end()) throw LoadError(path, "/", "missing \"root\" (the prefab's object)");
        if (!root->is_object()) throw LoadError(path, "/root", "expected an object, got " + DescribeJsonType(*root));
        auto prefab = std::make_unique<Prefab>();
        prefab->root_ = std::move(*root);
        prefab->database_ = this;
        entry.asset = std::move(prefab);
    } else {
        entry.asset = kind->create();
        auto fields = document.find("fields");
        entry.fields = fields == document.end() ? Json::object() : std::move(*fields);
    }
    entry.asset->SetAssetPath(path);
    // Taken before the entry moves into the map; the asset itself stays where it is. Callers must
    // have found no entry for this path, since emplace would not replace one.
    DataAsset* raw = entry.asset.get();
    entries_.emplace(path, std::move(entry));
    batch_.push_back(path);
    return raw;
}

void AssetDatabase::Fill(const std::string& path, Entry& entry) {
    // Leaving Created before reading begins keeps a nested Settle() from filling this asset a
    // second time.
    entry.state = State::Filling;
    try {
        FillFields(path, entry);
    } catch (...) {
        RethrowAsLoadError(path);
    }
    entry.state = State::Filled;
}

void AssetDatabase::FillFields(const std::string& path, Entry& entry) {
    if (entry.kind) {
        ReadContext ctx(path, this, nullptr, &componentKinds_);
        auto step = ctx.At("fields");
        entry.kind->read(*entry.asset, entry.fields, ctx);
        entry.fields = Json();
    } else if (!entry.assembled) {
        // Assemble once, never born: reads every field and resolves every reference.
        Scene scratch;
        // The scratch scene goes away at the end of this block. What remains is that mistakes have
        // surfaced and newly referenced assets have joined the batch.
        ObjectBuilder builder(scratch, *this);
        builder.BuildPrefab(static_cast<const Prefab&>(*entry.asset), nullptr);
        builder.ResolveReferences();
    }
}

void AssetDatabase::Settle() {
    ++settleDepth_;
    try {
        // Filling may acquire more assets, which join the batch and are filled in turn. A nested
        // Settle (a load from inside OnLoaded) shares the same batch and the same states.
        for (std::size_t i = 0; i < batch_.size(); ++i) {
            // Fill() can make batch_ grow, which may invalidate iterators, so the loop goes by
            // index and rereads the size.
            Entry& entry = entries_.at(batch_[i]);
            if (entry.state == State::Created) Fill(batch_[i], entry);
        }
        // Starts after the filling pass, so OnLoaded() can read the fields of assets it refers to.
        // Their own OnLoaded() may still be to come: if filling A acquires B, the batch is {A, B}
        // and A goes first.
        for (std::size_t i = 0; i < batch_.size(); ++i) {
            Entry& entry = entries_.at(batch_[i]);
            if (entry.state != State::Filled) continue;
            // Set before the call, so that a load made inside OnLoaded() skips this entry instead
            // of calling OnLoaded() on it again.
            entry.state = State::Ready;
            entry.asset->OnLoaded();
        }
    } catch (...) {
        --settleDepth_;
        if (settleDepth_ == 0) Rollback();
        throw;
    }
    --settleDepth_;
    if (settleDepth_ == 0) batch_.clear();
}

// Spares the given prefabs the trial assembly in FillFields(). The pointer comparison makes sure
// the entry at that path is this very prefab, and once it has left Created the mark would come too
// late.
void AssetDatabase::MarkAssembled(const std::vector<const Prefab*>& prefabs) {
    for (const Prefab* prefab : prefabs)
        if (auto it = entries_.find(prefab->AssetPath()); it != entries_.end() && it->second.asset.get() == prefab &&
                                                          it->second.state == State::Created)
            it->second.assembled = true;
}

void AssetDatabase::Rollback() {
    for (const std::string& path : batch_) entries_.erase(path);
    batch_.clear();
}

std::vector<DataAsset*> AssetDatabase::LoadAll(const std::string& folder) {
    std::string key = folder.empty() ? std::string(".") : NormalizePath(folder, folder, "/");
    fs::path dir = root_ / key;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw LoadError(key, "/", "folder not found (looked for " + dir.string() + ")");

    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
            paths.push_back(fs::relative(it->path(), root_).lexically_normal().generic_string());
    // Directory order is unspecified; sorting makes the order of creation, and of the result,
    // repeatable.
    std::sort(paths.begin(), paths.end());

    std::vector<DataAsset*> out;
    try {
        for (const std::string& path : paths) {
            if (auto found = entries_.find(path); found != entries_.end()) {
                out.push_back(found->second.asset.get());
                continue;
            }
            Json document = ParseJsonFile(root_ / path, path);
            // A document that is not an object goes on to Create(), which reports it. Scenes are
            // skipped because Create() would refuse them.
            auto kind = document.is_object() ? document.find("kind") : document.end();
            if (kind != document.end() && *kind == "Scene") continue;
            out.push_back(Create(path, std::move(document)));
        }
    } catch (...) {
        Rollback();
        throw;
    }
    // The folder's files are all registered before filling starts, so a reference from one to
    // another finds its entry and does not parse it again.
    Settle();
    return out;
}

// Prefabs are handled apart from the registered kinds, so they need their own case; an empty
// result means an unknown type.
std::string AssetDatabase::KindNameOf(std::type_index type) const {
    if (type == std::type_index(typeid(Prefab))) return "Prefab";
    if (const AssetKind* kind = assetKinds_.FindByType(type)) return kind->name;
    return "";
}

void AssetDatabase::FailWrongKind(const DataAsset& asset, std::type_index wanted) const {
    std::string wantedName = KindNameOf(wanted);
    // typeid on a polymorphic reference gives the object's real type, so a prefab requested as a
    // kind "Foo" yields "expected a Foo, this file is a Prefab".
    std::string actual = KindNameOf(typeid(asset));
    throw LoadError(asset.AssetPath(), "/kind",
                    "expected " + (wantedName.empty() ? std::string("another kind of asset") : "a " + wantedName) +
                        ", this file is " + (actual.empty() ? std::string("of another kind") : "a " + actual));
}

}  // namespace hl
