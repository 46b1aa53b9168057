// hearthline_navbake: bakes a scene's navigation mesh when the data is built.
//
//   hearthline_navbake --data DIR --scene scenes/camp_winter.json --out FILE
//
// Loads the scene as a game session does (on a throw-away save folder, so the objects stand where
// they stand at a start), builds the mesh its navigation data declares and writes it to FILE with
// the hash of that data. The build runs it; see tools/navbake/CMakeLists.txt.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/GameSession.h"
#include "engine/nav/NavBake.h"
#include "engine/platform/AtomicFileWrite.h"

namespace {

// A folder of its own under the system's temporary folder, removed when this goes.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hearthline-navbake-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir, scene, out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "navbake: " << a << " needs a value\n";
            return 2;
        }
        std::string v = argv[++i];
        if (a == "--data") dataDir = v;
        else if (a == "--scene") scene = v;
        else if (a == "--out") out = v;
        else {
            std::cerr << "navbake: unknown option " << a << "\n";
            return 2;
        }
    }
    if (dataDir.empty() || scene.empty() || out.empty()) {
        std::cerr << "usage: hearthline_navbake --data DIR --scene FILE --out FILE\n";
        return 2;
    }
    ScratchFolder saves;
    if (saves.path.empty()) {
        std::cerr << "navbake: cannot make a temporary save folder\n";
        return 1;
    }
    try {
        hl::app::SessionConfig config;
        config.dataDir = dataDir;
        config.saveDir = saves.path;
        config.scenePath = scene;
        hl::NavBakeResult baked;
        {
            hl::app::GameSession session(config);
            session.LoadScene();
            baked = hl::BakeNavMesh(session.scene());
        }
        if (!baked) {
            std::cerr << "navbake: " << scene << ": " << baked.error << "\n";
            return 1;
        }
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ec);
        hl::FileWriteResult written = hl::WriteFileAtomically(out, baked.file);
        if (!written) {
            std::cerr << "navbake: cannot write " << out << ": " << written.reason << "\n";
            return 1;
        }
        std::cout << "navbake: " << scene << " -> " << out << " (" << baked.polygonCount << " polygons, "
                  << baked.file.size() << " bytes)\n";
    } catch (const std::exception& e) {
        std::cerr << "navbake: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
