#pragma once
// Scene: owns the objects, runs the frame loop and holds the engine services components reach
// through it (time, random source, and the systems of the other engine folders).
//
// One frame (Step):
//   1. time advances, then the Input systems step
//   2. OnFirstUpdate for every component that has not had it, in creation order
//   3. OnUpdate for every active and enabled component, in creation order
//   4. frame systems in stage order: Navigation, Animation, Routines, Tweens
//   5. deferred destroys (OnDisabled, OnDestroyed, then the object is freed)
//   6. Render systems
// Components created during steps 2-4, or enabled during step 2, get their first update in the
// next frame. Steps 2 and 3 visit only the components that wait for their first update and those
// whose class updates each frame, so a camp of thousands of still objects costs nothing there.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/KeptComponents.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace hl {

enum class FrameStage {
    Input = 0,
    Navigation = 1,
    Animation = 2,
    Routines = 3,
    Tweens = 4,
    Render = 5
};

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void Step(const Time& time) = 0;
};

class Scene {
public:
    explicit Scene(std::uint32_t seed = 1);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();  // destroys every object (OnDisabled, OnDestroyed)

    // A new active object, born at once: components added to it are created and enabled.
    GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
    // An object that stays dormant (no callbacks) until Birth(root) is called on its root; loaders
    // assemble a whole tree this way, then bring it to life in one go.
    GameObject* CreateDormant(std::string name, GameObject* parent = nullptr);
    // Brings a dormant tree to life: OnCreated + OnEnabled for each component of each active
    // object, depth first, component order.
    void Birth(GameObject* root);

    // Deferred to the end of the frame; the object and its children.
    void Destroy(GameObject* object);
    // Destroys at once (outside a frame: tests, unloading).
    void DestroyImmediate(GameObject* object);

    // Runs one frame of dt seconds (scaled by time().timeScale).
    void Step(float dt);
    void ApplicationPause(bool paused);
    void ApplicationQuit();

    const Time& time() const { return time_; }
    void SetTimeScale(float s) { time_.timeScale = s; }
    void SetRealtime(double seconds) { time_.realtimeSinceStartup = seconds; }
    Random& random() { return random_; }
    bool InFrame() const { return inFrame_; }
    // Whether anyone will see what the scene shows. A run that draws nothing and dumps no picture
    // of the world (the headless player) clears it before the scene loads; components may then
    // leave out work whose only result is a picture (particles in flight, clip time that no event
    // or exit waits on), never anything that play reads or that draws a random number.
    bool Drawn() const { return drawn_; }
    void SetDrawn(bool drawn) { drawn_ = drawn; }

    // Root objects in creation order.
    std::vector<GameObject*> Roots() const;
    // Object by path from a root ("Root/Child"), or null.
    GameObject* Find(const std::string& path) const;
    // Every live object in creation order.
    std::vector<GameObject*> Objects() const;
    // Every live component of type T (or derived), in creation order. The list for each type is
    // kept until a component is created or destroyed, so asking every frame costs no cast.
    template <class T>
    std::vector<T*> FindAll() const {
        const std::vector<void*>& found = Kept<T>();
        std::vector<T*> out;
        out.reserve(found.size());
        for (void* t : found) out.push_back(static_cast<T*>(t));
        return out;
    }
    // FindAll's kept list itself, without the copy: valid until a component of the scene is
    // created or destroyed, so for loops that do neither.
    template <class T>
    KeptComponents<T> FindAllKept() const {
        return KeptComponents<T>(Kept<T>());
    }

    // Frame systems: not owned; must outlive the scene or be removed first.
    void AddSystem(FrameStage stage, FrameSystem* system);
    void RemoveSystem(FrameSystem* system);

    // Engine services by type (tween manager, routine scheduler, navigation, audio...). Not owned.
    template <class T>
    void SetService(T* service) { services_[std::type_index(typeid(T))] = service; }
    template <class T>
    T* GetService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    friend class GameObject;
    friend class Component;
    template <class T>
    const std::vector<void*>& Kept() const {
        TypeList& list = foundByType_[std::type_index(typeid(T))];
        if (list.version != componentsVersion_) {
            list.found.clear();
            for (Component* c : components_)
                if (c)
                    if (auto* t = dynamic_cast<T*>(c)) list.found.push_back(t);
            list.version = componentsVersion_;
        }
        return list.found;
    }
    GameObject* NewObject(std::string name, GameObject* parent, bool born);
    void Register(Component* component);
    void Activate(GameObject& object);    // propagate "became active in hierarchy"
    void Deactivate(GameObject& object);  // propagate "no longer active in hierarchy"
    void RunEnable(Component& c);
    void RunDisable(Component& c);
    void DestroyNow(GameObject& object);
    void FlushDestroys();
    void Compact();
    void StartWaiting();   // step 2
    void UpdateRunning();  // step 3
    void ListForStart(Component& c);
    void ListForUpdate(Component& c);
    void Unlist(Component& c);  // a component being freed leaves the frame's lists

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null after destruction
    std::vector<Component*> components_;                // creation order; null after destruction
    // FindAll's answers: the dynamic_cast results per type, valid while the version holds.
    struct TypeList {
        std::uint64_t version = ~std::uint64_t{0};
        std::vector<void*> found;
    };
    std::uint64_t componentsVersion_ = 0;  // bumped whenever a component is added or removed
    mutable std::unordered_map<std::type_index, TypeList> foundByType_;
    std::size_t deadObjects_ = 0;     // null entries of objects_
    std::size_t deadComponents_ = 0;  // null entries of components_
    // Refs, not pointers: an object queued here may be freed first (its parent destroyed at once).
    std::vector<Ref<GameObject>> pendingDestroy_;
    // Running components that have not had OnFirstUpdate, in the order they were enabled (sorted
    // into creation order before they start).
    std::vector<Component*> starting_;
    // Started components whose OnUpdate may do something, in creation order; disabled ones stay
    // listed (and are skipped), so enabling one again costs nothing. While a step walks a list,
    // a component leaving it leaves a null behind, swept after the walk.
    std::vector<Component*> updating_;
    // Scratch for Activate and Deactivate, which walk copies of a tree they may see change.
    std::vector<Component*> walkComponents_;
    std::vector<Ref<GameObject>> walkChildren_;
    bool walkingStarting_ = false;
    bool walkingUpdating_ = false;
    std::vector<std::pair<FrameStage, FrameSystem*>> systems_;
    std::vector<std::pair<FrameStage, FrameSystem*>> stepping_;  // the frame's copy of systems_
    std::unordered_map<std::type_index, void*> services_;
    Time time_;
    Random random_;
    bool inFrame_ = false;
    bool drawn_ = true;
    bool tearingDown_ = false;
};

}  // namespace hl
