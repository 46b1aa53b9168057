#pragma once
// Asset and component kinds that exist only for the loader tests, and the fixture folder they read.
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace hl::test {

inline std::string FixtureRoot() { return std::string(HEARTHLINE_TEST_DATA_DIR) + "/assets"; }

struct TestConfig : DataAsset {
    std::int32_t capacity = 10;
    float speed = 1;
    TestConfig* next = nullptr;
    std::vector<const TestConfig*> others;

    int loadedCalls = 0;
    int nextCapacityWhenLoaded = -1;  // what OnLoaded saw of the referenced asset
    inline static std::vector<std::string> loadedPaths;

    template <class V>
    void Fields(V& v) {
        v("capacity", capacity);
        v("speed", speed);
        v("next", next);
        v("others", others);
    }
    void OnLoaded() override {
        ++loadedCalls;
        if (next) nextCapacityWhenLoaded = next->capacity;
        loadedPaths.push_back(AssetPath());
    }
};

struct TestTheme : DataAsset {
    Color tint;
    template <class V>
    void Fields(V& v) {
        v("tint", tint);
    }
};

// The scene's life-cycle lines, reached as a scene service so components need no globals.
struct LifeLog {
    std::vector<std::string> lines;
};

class Recorder : public Component {
public:
    std::string label;
    std::int32_t hp = 5;
    const TestConfig* config = nullptr;
    Ref<GameObject> target;
    Ref<Transform> anchor;
    Ref<Recorder> buddy;
    const Prefab* spawn = nullptr;

    template <class V>
    void Fields(V& v) {
        v("label", label);
        v("hp", hp);
        v("config", config);
        v("target", target);
        v("anchor", anchor);
        v("buddy", buddy);
        v("spawn", spawn);
    }

    // OnCreated writes what it sees, so a test can tell that fields were set before it ran.
    void OnCreated() override {
        std::string line = "created " + label;
        if (target) line += " target=" + target->Name();
        if (anchor) line += " anchor=" + anchor->gameObject().Name();
        if (buddy) line += " buddy=" + buddy->label;
        if (config) line += " capacity=" + std::to_string(config->capacity);
        Log(line);
    }
    void OnEnabled() override { Log("enabled " + label); }
    void OnDisabled() override { Log("disabled " + label); }
    void OnDestroyed() override { Log("destroyed " + label); }

private:
    void Log(std::string line) {
        if (auto* log = scene().GetService<LifeLog>()) log->lines.push_back(std::move(line));
    }
};

// A component kind without fields.
class Marker : public Component {};

inline void RegisterTestKinds(AssetKinds& assets, ComponentKinds& components) {
    assets.Register<TestConfig>("TestConfig");
    assets.Register<TestTheme>("TestTheme");
    components.Register<Recorder>("Recorder");
    components.Register<Marker>("Marker");
}

// A database over the fixture folder with the test kinds, and a scene that logs life-cycle calls.
struct LoaderFixture {
    AssetKinds assetKinds;
    ComponentKinds componentKinds;
    AssetDatabase database;
    LifeLog log;
    Scene scene;

    LoaderFixture() : database(FixtureRoot(), (RegisterTestKinds(assetKinds, componentKinds), assetKinds), componentKinds) {
        scene.SetService(&log);
        TestConfig::loadedPaths.clear();
    }
};

// The message of the LoadError `f` throws, or "no error".
template <class F>
std::string LoadErrorOf(F&& f) {
    try {
        f();
    } catch (const LoadError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace hl::test
