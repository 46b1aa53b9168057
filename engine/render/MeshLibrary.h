#pragma once
// MeshLibrary: every mesh of the data folder's meshes/ files, built once, answered by the name a
// MeshRenderer or SkinnedMesh gives. Build it after the asset database, keep it for the run.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/MeshBuilder.h"

namespace hl {

class MeshLibrary {
public:
    // Loads every MeshFamily file under `folder` (relative to the data folder) and builds each mesh.
    // Throws LoadError for a bad file, and for a name a second mesh takes again (at that mesh's
    // name, saying which file had it first). Files of other kinds in the folder are errors too,
    // so a mistyped kind is not skipped in silence.
    static MeshLibrary Load(AssetDatabase& database, const std::string& folder = "meshes");

    // The mesh by name, or null.
    const BuiltMesh* Find(std::string_view name) const;
    // Every name, sorted.
    std::vector<std::string> Names() const;
    std::size_t Size() const { return meshes_.size(); }
    // The file that defines a mesh ("meshes/trees.json"), or "" for none.
    std::string FileOf(std::string_view name) const;

private:
    struct Entry {
        BuiltMesh mesh;
        std::string file;
    };
    std::map<std::string, Entry, std::less<>> meshes_;
};

}  // namespace hl
