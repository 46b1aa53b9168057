#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/ReceiverLedger.h"

namespace hl {

Scene::Scene(std::uint32_t seed) : random_(seed) {}

Scene::~Scene() {
    tearingDown_ = true;
    // Nothing steps again: forget the frame's lists at once rather than one component at a time.
    for (Component* c : starting_)
        if (c) c->startListed_ = false;
    for (Component* c : updating_)
        if (c) c->updateListed_ = false;
    starting_.clear();
    updating_.clear();
    for (GameObject* root : Roots()) DestroyNow(*root);
}

GameObject* Scene::NewObject(std::string name, GameObject* parent, bool born) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* obj = owned.get();
    obj->born_ = born;
    obj->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) obj->transform().SetParent(&parent->transform(), false);
    return obj;
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) { return NewObject(std::move(name), parent, true); }

GameObject* Scene::CreateDormant(std::string name, GameObject* parent) { return NewObject(std::move(name), parent, false); }

void Scene::Birth(GameObject* root) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->born_ = true;
        for (Transform* child : o->transform().Children()) stack.push_back(&child->gameObject());
    }
    if (root->ActiveInHierarchy()) Activate(*root);
}

void Scene::Register(Component* component) {
    component->sceneIndex_ = components_.size();
    components_.push_back(component);
    ++componentsVersion_;
}

void Scene::RunEnable(Component& c) {
    if (c.running_ || c.destroyed_) return;
    c.running_ = true;
    if (!c.started_) ListForStart(c);
    c.OnEnabled();
}

void Scene::ListForStart(Component& c) {
    if (c.startListed_) return;
    c.startListed_ = true;
    starting_.push_back(&c);
}

void Scene::ListForUpdate(Component& c) {
    // Only step 2 lists components here, never while step 3 walks the list, so it has no nulls.
    auto at = std::lower_bound(updating_.begin(), updating_.end(), &c, [](const Component* a, const Component* b) {
        return a->sceneIndex_ < b->sceneIndex_;
    });
    updating_.insert(at, &c);
    c.updateListed_ = true;
}

void Scene::Unlist(Component& c) {
    auto leave = [&c](std::vector<Component*>& list, bool walking) {
        auto it = std::find(list.begin(), list.end(), &c);
        if (it == list.end()) return;
        if (walking) *it = nullptr;
        else list.erase(it);
    };
    if (c.startListed_) leave(starting_, walkingStarting_);
    if (c.updateListed_) leave(updating_, walkingUpdating_);
    c.startListed_ = c.updateListed_ = false;
}

void Scene::StartWaiting() {
    auto byCreation = [](const Component* a, const Component* b) { return a->sceneIndex_ < b->sceneIndex_; };
    if (!std::is_sorted(starting_.begin(), starting_.end(), byCreation))
        std::sort(starting_.begin(), starting_.end(), byCreation);
    walkingStarting_ = true;
    // Those enabled while this runs are appended past `waiting` and start next frame.
    const std::size_t waiting = starting_.size();
    for (std::size_t i = 0; i < waiting; ++i) {
        Component* c = starting_[i];
        if (!c) continue;
        // Each leaves the list now: it starts, or it was disabled again and waits for its next enable.
        starting_[i] = nullptr;
        c->startListed_ = false;
        if (!c->running_ || c->started_) continue;
        c->started_ = true;
        if (!c->idleUpdate_) ListForUpdate(*c);
        c->OnFirstUpdate();
    }
    walkingStarting_ = false;
    starting_.erase(std::remove(starting_.begin(), starting_.end(), nullptr), starting_.end());
}

void Scene::UpdateRunning() {
    walkingUpdating_ = true;
    // Nothing is listed while this runs (only StartWaiting lists), so the size holds.
    for (std::size_t i = 0; i < updating_.size(); ++i) {
        Component* c = updating_[i];
        if (!c || !c->running_) continue;
        c->OnUpdate();
        // Null when it was freed in its own update; idle when its class has no update of its own.
        if (updating_[i] == c && c->idleUpdate_) {
            updating_[i] = nullptr;
            c->updateListed_ = false;
        }
    }
    walkingUpdating_ = false;
    updating_.erase(std::remove(updating_.begin(), updating_.end(), nullptr), updating_.end());
}

void Scene::RunDisable(Component& c) {
    if (!c.running_) return;
    c.running_ = false;
    c.OnDisabled();
}

namespace {

// The stretch of a scratch list one walk fills and gives back when it ends, however it ends.
// Callbacks that activate other objects walk again, stacking their stretches above this one, so
// the list only ever grows to the deepest walk and no walk allocates once it has.
template <class T>
class ScratchStretch {
public:
    explicit ScratchStretch(std::vector<T>& list) : list_(list), begin_(list.size()) {}
    ScratchStretch(const ScratchStretch&) = delete;
    ScratchStretch& operator=(const ScratchStretch&) = delete;
    ~ScratchStretch() { list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(begin_), list_.end()); }
    std::size_t Begin() const { return begin_; }

private:
    std::vector<T>& list_;
    std::size_t begin_;
};

}  // namespace

void Scene::Activate(GameObject& object) {
    // Callbacks may change the tree; walk copies and re-check activity as we go.
    Ref<GameObject> self(&object);
    {
        ScratchStretch<Component*> comps(walkComponents_);
        for (auto& c : object.components_) walkComponents_.push_back(c.get());
        const std::size_t end = walkComponents_.size();
        for (std::size_t i = comps.Begin(); i < end; ++i) {
            if (!self || !object.ActiveInHierarchy()) return;
            Component* c = walkComponents_[i];
            if (!c->created_) {
                c->created_ = true;
                c->OnCreated();
            }
            if (c->enabled_ && object.ActiveInHierarchy()) RunEnable(*c);
        }
    }
    ScratchStretch<Ref<GameObject>> children(walkChildren_);
    for (Transform* t : object.transform().Children()) walkChildren_.emplace_back(&t->gameObject());
    const std::size_t end = walkChildren_.size();
    for (std::size_t i = children.Begin(); i < end; ++i)
        if (GameObject* child = walkChildren_[i].Get();
            child && child->activeSelf_ && child->born_ && child->ActiveInHierarchy())
            Activate(*child);
}

void Scene::Deactivate(GameObject& object) {
    for (auto& c : object.components_) RunDisable(*c);
    ScratchStretch<Ref<GameObject>> children(walkChildren_);
    for (Transform* t : object.transform().Children()) walkChildren_.emplace_back(&t->gameObject());
    const std::size_t end = walkChildren_.size();
    for (std::size_t i = children.Begin(); i < end; ++i)
        if (GameObject* child = walkChildren_[i].Get(); child && child->activeSelf_) Deactivate(*child);
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->destroyRequested_) return;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyRequested_ = true;
        for (Transform* child : o->transform().Children()) stack.push_back(&child->gameObject());
    }
    pendingDestroy_.emplace_back(object);
}

void Scene::DestroyImmediate(GameObject* object) {
    if (object) DestroyNow(*object);
}

void Scene::DestroyNow(GameObject& object) {
    // Collect the subtree, parent before children.
    std::vector<GameObject*> tree{&object};
    for (std::size_t i = 0; i < tree.size(); ++i)
        for (Transform* child : tree[i]->transform().Children()) tree.push_back(&child->gameObject());
    for (GameObject* o : tree) o->destroyRequested_ = true;

    for (GameObject* o : tree)
        for (auto& c : o->components_) RunDisable(*c);
    for (GameObject* o : tree)
        for (auto& c : o->components_)
            if (c->created_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->OnDestroyed();
            }

    object.transform().SetParent(nullptr, false);
#ifndef NDEBUG
    // A component is the receiver under its own address or, with several bases, under its whole
    // object's: either may still be held once the memory is gone.
    std::vector<std::pair<const void*, const void*>> receivers;
    for (GameObject* o : tree)
        for (auto& c : o->components_) receivers.emplace_back(c.get(), dynamic_cast<const void*>(c.get()));
#endif
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            Unlist(*c);
            c->life_.End();
            components_[c->sceneIndex_] = nullptr;
            ++deadComponents_;
            ++componentsVersion_;
        }
        o->life_.End();
    }
    // Free children first so no transform points at a freed parent.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) objects_[(*it)->sceneIndex_].reset();
    deadObjects_ += tree.size();
#ifndef NDEBUG
    // Checked only now that the tree's own events are gone with it: a subscription to a
    // neighbour's event that dies in the same destroy is no harm.
    for (auto [component, whole] : receivers)
        HL_ASSERT(debug::HeldSubscriptions(component) == 0 && debug::HeldSubscriptions(whole) == 0,
                  "a destroyed component is still subscribed to an event: unsubscribe it in OnDisabled or OnDestroyed");
#endif
}

void Scene::FlushDestroys() {
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<GameObject>> batch;
        batch.swap(pendingDestroy_);
        for (auto& o : batch)
            if (o) DestroyNow(*o);
    }
}

void Scene::Step(float dt) {
    inFrame_ = true;
    time_.frameCount += 1;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;
    time_.realtimeSinceStartup += dt;

    // Input first, so every update of the frame sees the same key and tap states.
    // A system may add or remove systems while it steps: walk a copy, kept between frames so
    // that taking it costs no allocation.
    stepping_.assign(systems_.begin(), systems_.end());
    for (auto& [stage, system] : stepping_)
        if (stage == FrameStage::Input) system->Step(time_);

    StartWaiting();
    UpdateRunning();

    auto runStage = [this](bool render) {
        stepping_.assign(systems_.begin(), systems_.end());
        for (auto& [stage, system] : stepping_)
            if ((stage == FrameStage::Render) == render && stage != FrameStage::Input) system->Step(time_);
    };
    runStage(false);
    FlushDestroys();
    runStage(true);
    Compact();
    inFrame_ = false;
}

void Scene::ApplicationPause(bool paused) {
    std::vector<Component*> comps = components_;
    for (Component* c : comps)
        if (c && c->created_ && !c->destroyed_ && c->life_.Alive()) c->OnApplicationPause(paused);
}

void Scene::ApplicationQuit() {
    std::vector<Component*> comps = components_;
    for (Component* c : comps)
        if (c && c->created_ && !c->destroyed_ && c->life_.Alive()) c->OnApplicationQuit();
}

void Scene::Compact() {
    // Counted as they die rather than by a scan: this runs every frame.
    if (deadComponents_ > 256 && deadComponents_ * 2 > components_.size()) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->sceneIndex_ = i;
        deadComponents_ = 0;
    }
    if (deadObjects_ > 256 && deadObjects_ * 2 > objects_.size()) {
        objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
        deadObjects_ = 0;
    }
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->transform().Parent()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::Objects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o) out.push_back(o.get());
    return out;
}

GameObject* Scene::Find(const std::string& path) const {
    std::size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (auto& o : objects_)
        if (o && !o->transform().Parent() && o->Name() == head && !o->destroyRequested_)
            return slash == std::string::npos ? o.get() : o->Find(path.substr(slash + 1));
    return nullptr;
}

void Scene::AddSystem(FrameStage stage, FrameSystem* system) {
    systems_.emplace_back(stage, system);
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](auto& a, auto& b) { return static_cast<int>(a.first) < static_cast<int>(b.first); });
}

void Scene::RemoveSystem(FrameSystem* system) {
    systems_.erase(std::remove_if(systems_.begin(), systems_.end(), [&](auto& p) { return p.second == system; }),
                   systems_.end());
}

}  // namespace hl
