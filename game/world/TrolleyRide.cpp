// The trolley ride of BuildingController: every trolley level sends one survivor out of the camp
// on the trolley's body. Rides are neither queued nor limited; each waits on its own.
#include <memory>

#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/player/Injured.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/world/BuildingController.h"

namespace hl::game {
namespace {

constexpr float kRideDistance = 40.0f;  // local z the body travels to, world units
constexpr float kRideSeconds = 10.0f;

// Tweens only the local z of `body`, so the ride leaves the scene's x and y placement alone.
TweenHandle LocalZTo(TweenManager& tweens, Transform& body, float z, float duration) {
    return tweens.FloatTo(
        body.GetLifetime(), [&body] { return body.LocalPosition().z; },
        [&body](const float& value) {
            Vec3 p = body.LocalPosition();
            p.z = value;
            body.SetLocalPosition(p);
        },
        z, duration);
}

}  // namespace

Routine BuildingController::RunTrolley() {
    if (Transform* body = buildingBody.Get()) body->gameObject().SetActive(true);

    const CancellationToken token = cancellationTokenSource.Token();
    std::shared_ptr<Injured> survivor;
    while (!survivor) {
        // Asking takes the survivor out of the camp at once; it still sits out this frame.
        survivor = ThePlayer().GetFreeInjured();
        co_await NextFrame(token);  // a cancelled wait ends the ride here, the body left shown
    }
    SeatAndDepart(*survivor);
}

void BuildingController::SeatAndDepart(const Injured& survivor) {
    if (TrolleySeat* seat = sitingController.Get()) {
        seat->Init(survivor);
        seat->gameObject().SetActive(true);
    }
    Transform* body = buildingBody.Get();
    auto* tweens = scene().GetService<TweenManager>();
    if (!body || !tweens) return;

    Ref<Transform> bodyRef(body);
    Ref<TrolleySeat> seatRef = sitingController;
    LocalZTo(*tweens, *body, kRideDistance, kRideSeconds).SetEase(Ease::Linear).OnComplete([tweens, bodyRef, seatRef] {
        if (Transform* parked = bodyRef.Get()) {
            parked->gameObject().SetActive(false);
            LocalZTo(*tweens, *parked, 0.0f, 0.0f);
        }
        if (TrolleySeat* seat = seatRef.Get()) seat->gameObject().SetActive(false);
    });
}

}  // namespace hl::game
