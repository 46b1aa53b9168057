#pragma once
// A scratch data folder for mesh files, with the render kinds registered, as the mesh tests share.
#include <fstream>
#include <optional>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/RenderKinds.h"
#include "tests/engine/store/TempDirectory.h"

namespace hl::test {

struct MeshFiles {
    MeshFiles() { RegisterRenderKinds(assets, components); }
    // Writes `text` as data/<path>.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir / path).parent_path());
        std::ofstream(dir / path) << text;
    }
    // A family file holding the given meshes (a JSON array's contents).
    void WriteFamily(const std::string& path, const std::string& meshes) {
        Write(path, R"({ "kind": "MeshFamily", "fields": { "meshes": [ )" + meshes + " ] } }");
    }
    MeshLibrary Load() { return MeshLibrary::Load(database.emplace(dir.Path(), assets, components)); }

    hl::testing::TempDirectory dir;
    AssetKinds assets;
    ComponentKinds components;
    std::optional<AssetDatabase> database;
};

}  // namespace hl::test
