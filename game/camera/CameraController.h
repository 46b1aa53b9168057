#pragma once
// The camera rig: the object this component sits on carries the orthographic camera (mainCamera,
// usually a child). The rig is moved and turned; the camera's own transform is only shaken.
//
// Poses:
//   start         when enabled: the rig at startPosition / startRotation, size startCamSize
//   opening       on NeedShowPromoAction: size promoCamSize at once, then every frame the rig
//                 copies the world pose of the train's camera anchor, until PromoShowAction
//   game          on LevelStartAction and on every tower level: position, rotation and size
//                 tween over cameraChangePositionTime to startPosition / startRotation /
//                 startCamSize + deltaCamSize x tower level
//   shake         on ShakeCameraAction(strength in degrees): the camera's local rotation shakes
//                 for shakeDuration, then returns to rest over 0.1 s
// The development hot keys zoom by one unit of size and move the rig by one world unit.
//
// The opening can be shown once per run: its cancellation source is cancelled when it ends and
// never replaced. Tweens that meet on one property overlap; nothing is queued.
//
// Life cycle: created -> publishes mainCamera as the registry's camera and listens for the
// opening, the level start, technology changes and shakes; enabled -> start pose, listens for
// the six hot keys; disabled -> stops listening to all eleven; destroyed -> ends the opening.
// Needs the scene's tween manager for the game pose, shakes and hot keys (without one the game
// pose is set at once and the rest does nothing). Main thread only.
#include "engine/async/Cancellation.h"
#include "engine/async/Routine.h"
#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "game/camera/CameraControllerEvents.h"
#include "game/core/Types.h"

namespace hl {
class TweenManager;
}

namespace hl::game {

class DependencyContainer;
class PlayerStorage;

class CameraController : public Component, public CameraControllerEvents {
public:
    // Scene-set fields. The asset references are not owned.
    PlayerStorage* playerStorageSO = nullptr;
    DependencyContainer* dependencyContainerSO = nullptr;
    Ref<Camera> mainCamera;
    Ref<Renderer> camPrewLine;              // a preview line for the scene author, off in play
    float cameraChangePositionTime = 0.3f;  // seconds of every pose, move and zoom tween
    float shakeDuration = 0.5f;             // seconds
    Vec3 startPosition{0, 0, 0};            // world position of the start and game pose
    Vec3 startRotation{0, 0, 0};            // Euler degrees of the start and game pose
    float promoCamSize = 24.0f;             // orthographic size during the opening
    float startCamSize = 14.0f;             // orthographic size at tower level 0
    float deltaCamSize = 2.0f;              // added orthographic size per tower level

    template <class V>
    void Fields(V& v) {
        v("playerStorageSO", playerStorageSO);
        v("dependencyContainerSO", dependencyContainerSO);
        v("mainCamera", mainCamera);
        v("camPrewLine", camPrewLine);
        v("cameraChangePositionTime", cameraChangePositionTime);
        v("shakeDuration", shakeDuration);
        v("startPosition", startPosition);
        v("startRotation", startRotation);
        v("promoCamSize", promoCamSize);
        v("startCamSize", startCamSize);
        v("deltaCamSize", deltaCamSize);
    }

    // The size of the game pose for the player's tower level.
    float GameCamSize() const;
    // Whether the rig is following the train's anchor.
    bool IsFollowingTrain() const { return promoRoutine.IsRunning(); }

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    // Handlers.
    void ShowPromoMode();
    void ExitPromoMode();
    void SelectGameCameraPosition();
    void ChangeTechReaction(TechnologyType type);
    void ShakeCamera(float strength);
    void ZoomInReaction();
    void ZoomOutReaction();
    void MoveLeftReaction();
    void MoveRightReaction();
    void MoveForwardReaction();
    void MoveBackwardReaction();

private:
    Routine FollowTrainAnchor();
    TweenManager* Tweens() const;
    void ZoomBy(float delta);
    void MoveBy(const Vec3& delta);

    CancellationSource cancellationSource;
    Routine promoRoutine;
    // The camera's own rotation in the rig as authored, where every shake settles: a camp camera
    // may carry its downward tilt itself rather than leave it to the rig.
    Quat cameraRest_ = IdentityQuat();
};

}  // namespace hl::game
