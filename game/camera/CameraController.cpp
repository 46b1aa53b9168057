/*
 * Moves the camera between its start pose, the opening sequence and the game view, and adds shakes
 * and hot-key moves. Game events drive it: the promo request starts a routine that copies the
 * train anchor's pose each frame, the promo event cancels it, and level start or a tower change
 * tweens to the game pose. Pose changes go to this component's transform, while shakes turn the
 * camera's own. Tweened steps need a TweenManager in the scene; without one the game pose is set
 * directly, and shakes and hot keys do nothing.
 */
#include "game/camera/CameraController.h"

#include "engine/async/Awaitables.h"
#include "engine/camera/CameraTweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/camera/CameraShake.h"
#include "game/camera/TrainAnchor.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/tools/VideoMaker.h"

namespace hl::game {
namespace {

constexpr float kShakeVibrato = 10.0f;

// Zero stands for no storage, no tower and a tower at level 0 alike, so in each case GameCamSize
// comes out as plain startCamSize.
int TowerLevel(const PlayerStorage* storage) {
    if (!storage) return 0;
    // Read without Player::GetPlayerTechnology, which would add a level-0 tower to the save.
    for (const Technology& tech : storage->ConcretePlayer().PlayerTechnologies())
        if (tech.TechnologyType() == TechnologyType::Tower) return tech.TechnologyLevel();
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------------------------

void CameraController::OnCreated() {
    if (dependencyContainerSO) dependencyContainerSO->SetCamera(mainCamera.Get());
    // Recorded before ShakeCamera is subscribed, so every shake settles to this rotation and not
    // to a tilt left by a shake still under way.
    if (Camera* camera = mainCamera.Get()) cameraRest_ = camera->transform().LocalRotation();
    GameManagerEvents::NeedShowPromoAction.Subscribe<&CameraController::ShowPromoMode>(this);
    GameManagerEvents::LevelStartAction.Subscribe<&CameraController::SelectGameCameraPosition>(this);
    GameManagerEvents::PromoShowAction.Subscribe<&CameraController::ExitPromoMode>(this);
    Player::ChangeTechAction.Subscribe<&CameraController::ChangeTechReaction>(this);
    ShakeCameraAction.Subscribe<&CameraController::ShakeCamera>(this);
}

void CameraController::OnEnabled() {
    if (Renderer* line = camPrewLine.Get()) line->SetEnabled(false);
    // Each enabling snaps back to the start pose and base size. The tower's share of the size
    // comes in only with SelectGameCameraPosition.
    transform().SetPositionAndRotation(startPosition, QuatFromEuler(startRotation));
    if (Camera* camera = mainCamera.Get()) camera->SetOrthographicSize(startCamSize);
    VideoMaker::ZoomInAction.Subscribe<&CameraController::ZoomInReaction>(this);
    VideoMaker::ZoomOutAction.Subscribe<&CameraController::ZoomOutReaction>(this);
    VideoMaker::MoveLeftAction.Subscribe<&CameraController::MoveLeftReaction>(this);
    VideoMaker::MoveRightAction.Subscribe<&CameraController::MoveRightReaction>(this);
    VideoMaker::MoveForwardAction.Subscribe<&CameraController::MoveForwardReaction>(this);
    VideoMaker::MoveBackwardAction.Subscribe<&CameraController::MoveBackwardReaction>(this);
}

void CameraController::OnDisabled() {
    GameManagerEvents::NeedShowPromoAction.Unsubscribe<&CameraController::ShowPromoMode>(this);
    GameManagerEvents::LevelStartAction.Unsubscribe<&CameraController::SelectGameCameraPosition>(this);
    GameManagerEvents::PromoShowAction.Unsubscribe<&CameraController::ExitPromoMode>(this);
    Player::ChangeTechAction.Unsubscribe<&CameraController::ChangeTechReaction>(this);
    ShakeCameraAction.Unsubscribe<&CameraController::ShakeCamera>(this);
    VideoMaker::ZoomInAction.Unsubscribe<&CameraController::ZoomInReaction>(this);
    VideoMaker::ZoomOutAction.Unsubscribe<&CameraController::ZoomOutReaction>(this);
    VideoMaker::MoveLeftAction.Unsubscribe<&CameraController::MoveLeftReaction>(this);
    VideoMaker::MoveRightAction.Unsubscribe<&CameraController::MoveRightReaction>(this);
    VideoMaker::MoveForwardAction.Unsubscribe<&CameraController::MoveForwardReaction>(this);
    VideoMaker::MoveBackwardAction.Unsubscribe<&CameraController::MoveBackwardReaction>(this);
}

void CameraController::OnDestroyed() {
    // The token ends the follow loop at its next check, and Stop then drops the routine, whose
    // frame uses this controller.
    cancellationSource.Cancel();
    promoRoutine.Stop();
}

// Looked up on each call and may be null, so callers have to test the result.
TweenManager* CameraController::Tweens() const { return scene().GetService<TweenManager>(); }

// ---------------------------------------------------------------------------------------------
// Opening sequence
// ---------------------------------------------------------------------------------------------

void CameraController::ShowPromoMode() {
    // The size is set once here, while position and rotation are refreshed every frame by the
    // routine.
    if (Camera* camera = mainCamera.Get()) camera->SetOrthographicSize(promoCamSize);
    promoRoutine = FollowTrainAnchor();
}

Routine CameraController::FollowTrainAnchor() {
    const CancellationToken token = cancellationSource.Token();
    while (!token.IsCancelled()) {
        // The anchor is asked for again each frame, as it may be missing or change. While there is
        // none, the camera holds its last pose and the loop keeps waiting.
        if (Transform* anchor = TrainCameraAnchor(dependencyContainerSO))
            transform().SetPositionAndRotation(anchor->Position(), anchor->Rotation());
        co_await NextFrame(token);
    }
}

// The follow loop overwrites the pose every frame, so it has to end before the tweens to the game
// pose can take hold. The source stays cancelled afterwards: a loop started on it would end before
// its first step.
void CameraController::ExitPromoMode() { cancellationSource.Cancel(); }

// ---------------------------------------------------------------------------------------------
// Game pose
// ---------------------------------------------------------------------------------------------

float CameraController::GameCamSize() const {
    // With a startCamSize of 5 and a deltaCamSize of 0.5, for example, a level 3 tower gives 5 +
    // 0.5 * 3 = 6.5.
    return startCamSize + deltaCamSize * static_cast<float>(TowerLevel(playerStorageSO));
}

void CameraController::SelectGameCameraPosition() {
    const Quat rotation = QuatFromEuler(startRotation);
    Camera* camera = mainCamera.Get();
    TweenManager* tweens = Tweens();
    if (!tweens) {
        transform().SetPositionAndRotation(startPosition, rotation);
        if (camera) camera->SetOrthographicSize(GameCamSize());
        return;
    }
    // Position, rotation and size share one duration, so the three changes finish together.
    tweens->MoveTo(transform(), startPosition, cameraChangePositionTime);
    tweens->RotateTo(transform(), rotation, cameraChangePositionTime);
    if (camera) OrthoSizeTo(*tweens, *camera, GameCamSize(), cameraChangePositionTime);
}

void CameraController::ChangeTechReaction(TechnologyType type) {
    // Other technologies leave the view alone. A tower change runs the whole pose again, so it
    // also takes back any hot-key moves.
    if (type == TechnologyType::Tower) SelectGameCameraPosition();
}

// ---------------------------------------------------------------------------------------------
// Shakes and hot keys
// ---------------------------------------------------------------------------------------------

void CameraController::ShakeCamera(float strength) {
    Camera* camera = mainCamera.Get();
    TweenManager* tweens = Tweens();
    if (camera && tweens) ShakeAndSettle(*tweens, camera->transform(), shakeDuration, strength, kShakeVibrato, cameraRest_);
}

void CameraController::ZoomBy(float delta) {
    Camera* camera = mainCamera.Get();
    TweenManager* tweens = Tweens();
    // The target is counted from the size at this moment, not from the end of a running tween.
    // From 5, one step of +1 aims at 6; a second step made when the size has reached 5.4 aims at
    // 6.4, not 7.
    if (camera && tweens) OrthoSizeTo(*tweens, *camera, camera->OrthographicSize() + delta, cameraChangePositionTime);
}

void CameraController::MoveBy(const Vec3& delta) {
    // The offset is added to the position as it is, without being turned by the rotation, so
    // directions follow fixed axes and not the way the camera faces.
    if (TweenManager* tweens = Tweens())
        tweens->MoveTo(transform(), transform().Position() + delta, cameraChangePositionTime);
}

// A larger orthographic size shows more of the camp: "zoom in" widens the view.
void CameraController::ZoomInReaction() { ZoomBy(1.0f); }
void CameraController::ZoomOutReaction() { ZoomBy(-1.0f); }
// The four moves step one unit along x or z and leave y alone, so the camera keeps its height.
void CameraController::MoveLeftReaction() { MoveBy({-1, 0, 0}); }
void CameraController::MoveRightReaction() { MoveBy({1, 0, 0}); }
void CameraController::MoveForwardReaction() { MoveBy({0, 0, 1}); }
void CameraController::MoveBackwardReaction() { MoveBy({0, 0, -1}); }

}  // namespace hl::game
