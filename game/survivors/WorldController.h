#pragma once
// WorldController: puts the survivors into the world. When the level is being prepared it
// creates one survivor object per saved survivor record, waits half a second and announces the
// level ready; later it adds one frozen newcomer at every world stage, and a ready survivor on
// the development hot key. It is the only creator of survivor objects; they remove themselves.
//
// Life cycle: created -> registers itself in the scene registry; enabled -> listens to game
// start, level preparation, stage rises and the hot key; disabled -> stops listening and cancels
// the preparation wait (as does destruction), so a cancelled wait never announces the level.
#include <functional>
#include <vector>

#include "engine/async/Cancellation.h"
#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace hl {
class GameObject;
class Prefab;
class Transform;
}  // namespace hl

namespace hl::game {

class DependencyContainer;
class Injured;
class InjuredController;
class PlayerStorage;

class WorldController : public hl::Component {
public:
    // Milliseconds between placing the saved survivors and announcing the level ready.
    static constexpr int kPrepareWaitMilliseconds = 500;

    PlayerStorage* playerStorageSO = nullptr;
    DependencyContainer* dependencyContainerSO = nullptr;
    Ref<Transform> injuredContainer;        // parent of every survivor object
    hl::Prefab* injuredPrefab = nullptr;    // the survivor template
    Vec3 deffaultInjuredRotation{0, 0, 0};  // Euler degrees of every new survivor
    Ref<Transform> firstInjuredPosition;    // spawn point of the first saved survivor
    Ref<Transform> restInjuredPosition;     // spawn point of everyone else

    template <class V>
    void Fields(V& v) {
        v("playerStorageSO", playerStorageSO);
        v("dependencyContainerSO", dependencyContainerSO);
        v("injuredContainer", injuredContainer);
        v("injuredPrefab", injuredPrefab);
        v("deffaultInjuredRotation", deffaultInjuredRotation);
        v("firstInjuredPosition", firstInjuredPosition);
        v("restInjuredPosition", restInjuredPosition);
    }

    // A template built in code, used when no prefab is set (tests, tools): makes the survivor
    // object under `parent` at the pose given; it must carry an InjuredController.
    std::function<GameObject*(GameObject* parent, const Vec3& position, const Quat& rotation)> injuredFactory;

    // Survivors created by this controller, in creation order (cleared at game start).
    const std::vector<Ref<InjuredController>>& InjuredControllers() const { return injuredControllers_; }

    void ClearWorld();
    void PrepareWorld();
    void NewWorldEtapReaction(int etap);
    void AddNewReadyInjured();
    // Whether the preparation wait is still running.
    bool IsPreparing() const { return prepare_.State() == hl::RoutineState::Running; }

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    hl::Routine PrepareRoutine();
    void AddNewInjured();
    void AddInjured(const std::shared_ptr<Injured>& injured, const Vec3& position);
    void ReleaseStaleWarehouseOrders();
    Vec3 PointOf(const Ref<Transform>& point) const;

    hl::CancellationSource cancellationToken_;
    hl::Routine prepare_;
    std::vector<Ref<InjuredController>> injuredControllers_;
};

}  // namespace hl::game
