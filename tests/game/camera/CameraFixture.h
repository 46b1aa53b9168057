/*
 * Gives each camera test its own small camp, built on demand and advanced by stepping the scene. A
 * test calls MakeRig or MakeTrain, raises an opening or level event, runs Frames and then reads
 * the transforms. Both builders hand their controllers the same player storage and registry, which
 * is the state the controllers have in common. The raw pointers stay null until the matching
 * builder has run.
 */
#pragma once
// A camp for the camera tests: a loaded new player, the registry, and a scene with its routine
// scheduler and tween manager stepped at the headless 1/60 s. The train is the real opening
// sequence over a short straight track; its camera anchor rides from (0, 10, -10) to (50, 10, -10).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/async/RoutineScheduler.h"
#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenManager.h"
#include "game/camera/CameraController.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameEvents.h"
#include "game/player/PlayerStorage.h"
#include "game/world/TrainController.h"
#include "tests/game/player/FakeKeyValueStore.h"
#include "tests/support/Frame.h"

namespace hl::game::testing {

inline const Vec3 kStartPosition{0, 20, -20};
inline const Vec3 kStartRotation{45, 0, 0};

// The whole turn away from the identity rotation, in degrees and whatever its axis, so a tilt on
// several axes reads as one number.
inline float AngleFromRest(const Transform& t) { return glm::degrees(glm::angle(t.LocalRotation())); }

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        // SetSink hands back the sink it replaces; the destructor restores it, so the silence ends
        // with the test.
        previousSink_ = log::SetSink([](std::string_view) {});
        storage.SetStore(&store);
        storage.LoadPlayer();
    }
    ~CameraTest() override { log::SetSink(previousSink_); }

    Player& player() { return storage.ConcretePlayer(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kFrame);
    }
    // Rounds instead of truncating, because a float product that lands just under a whole number
    // would otherwise lose a frame: 0.1 s gives 6 frames, 2 s gives 120.
    static int FramesOf(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }

    // The rig with its camera as a child and a preview line, built dormant and born together.
    CameraController& MakeRig() {
        GameObject* rigObject = scene.CreateDormant("CameraRig");
        rig = rigObject->AddComponent<CameraController>();
        GameObject* cameraObject = scene.CreateDormant("Camera", rigObject);
        camera = cameraObject->AddComponent<Camera>();
        previewLine = scene.CreateDormant("PreviewLine", rigObject)->AddComponent<MeshRenderer>();
        // Filled in while the objects are still dormant, so the controller has its storage,
        // registry, camera and start pose by the time Birth runs.
        rig->playerStorageSO = &storage;
        rig->dependencyContainerSO = &registry;
        rig->mainCamera = camera;
        rig->camPrewLine = previewLine;
        rig->startPosition = kStartPosition;
        rig->startRotation = kStartRotation;
        scene.Birth(rigObject);
        return *rig;
    }

    TrainController& MakeTrain() {
        GameObject* root = scene.CreateDormant("Train");
        auto pose = [&](const char* name, Vec3 at, Vec3 euler = {0, 0, 0}) {
            GameObject* o = scene.CreateDormant(name, root);
            o->transform().SetLocalPosition(at);
            o->transform().SetLocalEulerAngles(euler);
            return &o->transform();
        };
        train = root->AddComponent<TrainController>();
        train->dependencyContainerSO = &registry;
        train->playerStorageSO = &storage;
        train->normalTrain = pose("Normal", {0, 0, 0});
        train->brokenTrain = pose("Broken", {60, 0, 0});
        train->startRidePosition = pose("RideStart", {0, 0, 0});
        train->explosionTrainPosition = pose("Explosion", {50, 0, 0});
        train->finishRidePosition = pose("RideEnd", {60, 0, 0}, {0, 20, 0});
        train->trainCamPos = pose("CamAnchor", {0, 10, -10}, {30, 0, 0});
        train->startCamPosition = pose("CamStart", {0, 10, -10}, {30, 0, 0});
        // Keeps the start camera's offset from the train: (50, 0, 0) plus (0, 10, -10). Only the
        // yaw differs, 40 degrees against 0.
        train->explosionCamPosition = pose("CamExplosion", {50, 10, -10}, {30, 40, 0});
        scene.Birth(root);
        return *train;
    }
    Transform& Anchor() const { return *train->TrainCamPos(); }
    Transform& Rig() const { return rig->transform(); }

    // The flow's opening, as a new player sees it.
    void StartOpening() { GameManagerEvents::NeedShowPromoAction.Raise(); }
    void StartLevel() { GameManagerEvents::LevelStartAction.Raise(); }

    FakeKeyValueStore store;
    PlayerStorage storage;
    DependencyContainer registry;
    // Declared after the store, storage and registry its components point to, and before the
    // scheduler and tween manager built on it. Members are destroyed in reverse, so nothing
    // outlives what it refers to.
    Scene scene;
    RoutineScheduler routines{scene};
    TweenManager tweens{scene};
    CameraController* rig = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* previewLine = nullptr;
    TrainController* train = nullptr;

private:
    log::Sink previousSink_;
};

}  // namespace hl::game::testing
