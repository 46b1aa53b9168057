/*
 * Builds every mesh definition of a folder into one map keyed by mesh name, then answers lookups
 * from it. The entries hold built copies, so lookups go back neither to the assets nor to the
 * database.
 */
#include "engine/render/MeshLibrary.h"

#include "engine/render/MeshData.h"

namespace hl {

MeshLibrary MeshLibrary::Load(AssetDatabase& database, const std::string& folder) {
    MeshLibrary library;
    for (DataAsset* asset : database.LoadAll(folder)) {
        const auto* family = dynamic_cast<const MeshFamily*>(asset);
        if (!family) throw LoadError(asset->AssetPath(), "/kind", "expected a MeshFamily: the " + folder + " folder holds meshes only");
        for (std::size_t i = 0; i < family->meshes.size(); ++i) {
            const MeshDefinition& definition = family->meshes[i];
            // try_emplace leaves a taken name's entry as it was, so its file still tells who
            // defined the mesh first, even when that is this same file.
            auto [it, fresh] = library.meshes_.try_emplace(definition.name);
            if (!fresh)
                throw LoadError(family->AssetPath(), "/fields/meshes/" + std::to_string(i) + "/name",
                                "mesh \"" + definition.name + "\" is already defined in " + it->second.file);
            it->second.mesh = BuildMesh(definition);
            it->second.file = family->AssetPath();
        }
    }
    return library;
}

const BuiltMesh* MeshLibrary::Find(std::string_view name) const {
    // The map's std::less<> compares a string_view with the keys directly, without building a
    // string.
    auto it = meshes_.find(name);
    return it == meshes_.end() ? nullptr : &it->second.mesh;
}

std::vector<std::string> MeshLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(meshes_.size());
    for (const auto& [name, entry] : meshes_) names.push_back(name);
    return names;
}

std::string MeshLibrary::FileOf(std::string_view name) const {
    auto it = meshes_.find(name);
    return it == meshes_.end() ? std::string() : it->second.file;
}

}  // namespace hl
