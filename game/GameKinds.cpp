/*
 * Fills the tables that connect names in data files to C++ classes, one call per pair of class and
 * name. Three registries are kept apart: data assets, components of scene objects, and behaviours
 * of animation states. Several subsystems bring their own registration helper, which
 * RegisterGameKinds calls between its direct entries. The registries belong to the caller, and
 * both functions have to run before files that use these names are read. The include list is long
 * because a class must be declared before it can be a template argument.
 */
#include "game/GameKinds.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioKinds.h"
#include "engine/camera/CameraKinds.h"
#include "engine/fx/FxKinds.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSceneData.h"
#include "engine/physics/PhysicsKinds.h"
#include "engine/render/RenderKinds.h"
#include "engine/ui/UiKinds.h"
#include "engine/uidraw/UiDrawKinds.h"
#include "game/audio/AudioSourceObject.h"
#include "game/audio/SoundManager.h"
#include "game/audio/SoundsStorage.h"
#include "game/camera/CameraController.h"
#include "game/camera/PlayerCamera.h"
#include "game/camera/PromoCamController.h"
#include "game/camera/VantageCameraController.h"
#include "game/core/DependencyContainer.h"
#include "game/core/GameStorage.h"
#include "game/dispatch/TaskSystem.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerStorage.h"
#include "game/survivors/BackpackCell.h"
#include "game/survivors/BackpackController.h"
#include "game/survivors/IdlePoseSelector.h"
#include "game/survivors/InjuredAnimationController.h"
#include "game/survivors/InjuredController.h"
#include "game/survivors/InjuredSelectItem.h"
#include "game/survivors/InjuredSitingController.h"
#include "game/survivors/InjuredStorage.h"
#include "game/survivors/RandomAnimationSelector.h"
#include "game/survivors/Step.h"
#include "game/survivors/StepController.h"
#include "game/survivors/WorldController.h"
#include "game/survivors/state/UnitStateGraph.h"
#include "game/survivors/state/UnitStepCatalogue.h"
#include "game/tasks/RecipeStorage.h"
#include "game/tasks/ResourceStorage.h"
#include "game/tasks/TechnologyStorage.h"
#include "game/tools/HotKeyReader.h"
#include "game/tools/VideoMaker.h"
#include "game/tools/ViewFPS.h"
#include "game/ui/AwayPanel.h"
#include "game/ui/DeliveryFlights.h"
#include "game/ui/GamePanelController.h"
#include "game/ui/InfoBarController.h"
#include "game/ui/IntroSkip.h"
#include "game/ui/LevelNotes.h"
#include "game/ui/OpeningCaptions.h"
#include "game/ui/PauseSign.h"
#include "game/ui/PromoPanelController.h"
#include "game/ui/RateUsPanelController.h"
#include "game/ui/ResourceViewer.h"
#include "game/ui/SimplePanel.h"
#include "game/ui/SkillViewer.h"
#include "game/ui/TapFeedback.h"
#include "game/ui/TapNote.h"
#include "game/ui/TechViewer.h"
#include "game/ui/ToastView.h"
#include "game/ui/TopBarHint.h"
#include "game/ui/TutorialStorage.h"
#include "game/ui/TutorialSystem.h"
#include "game/ui/UIController.h"
#include "game/ui/WHViewer.h"
#include "game/world/AnimalWander.h"
#include "game/world/BeastController.h"
#include "game/world/BiomeAdapter.h"
#include "game/world/BiomeStorage.h"
#include "game/world/BuildingController.h"
#include "game/world/ChimneySmoke.h"
#include "game/world/ParticleController.h"
#include "game/world/ParticleObject.h"
#include "game/world/ResourceController.h"
#include "game/world/TrainBreakup.h"
#include "game/world/TrainController.h"
#include "game/world/WHCell.h"

namespace hl::game {

// The class's base decides the registry: SoundsStorage derives from DataAsset and goes into
// `assets`, SoundManager derives from Component and goes into `components`. A new kind needs its
// header included above and one line here. The name is a string separate from the type, so a class
// can be renamed without touching the files as long as its string stays the same.
void RegisterGameKinds(AssetKinds& assets, ComponentKinds& components) {
    assets.Register<GameStorage>("GameStorage");
    assets.Register<RecipeStorage>("RecipeStorage");
    assets.Register<TechnologyStorage>("TechnologyStorage");
    assets.Register<ResourceStorage>("ResourceStorage");
    assets.Register<BiomeStorage>("BiomeStorage");
    assets.Register<PlayerStorage>("PlayerStorage");
    assets.Register<DependencyContainer>("DependencyContainer");
    // An asset, although its name ends in Controller like many of the components below. The
    // component of the pair is Animator, registered further down.
    assets.Register<AnimatorController>("AnimatorController");
    assets.Register<InjuredStorage>("InjuredStorage");
    assets.Register<SoundsStorage>("SoundsStorage");
    assets.Register<TutorialStorage>("TutorialStorage");
    assets.Register<OpeningCaptionStorage>("OpeningCaptionStorage");
    RegisterUnitStateKinds(assets);

    // The helpers differ in what they receive: audio and render get both registries, UI, camera,
    // effects and physics only `components`, UI drawing only `assets`. A helper that starts to
    // offer the other sort of kind needs its signature and its call here widened.
    RegisterAudioKinds(assets, components);
    RegisterUiKinds(components);
    RegisterUiDrawKinds(assets);
    RegisterCameraKinds(components);
    RegisterFxKinds(components);
    RegisterPhysicsKinds(components);
    RegisterRenderKinds(assets, components);
    // The engine's animation and navigation components are listed one by one rather than through a
    // helper, so a new one has to be added here by hand.
    components.Register<Animator>("Animator");
    components.Register<NavSurface>("NavSurface");
    components.Register<NavGround>("NavGround");
    components.Register<NavCarve>("NavCarve");
    components.Register<NavAgent>("NavAgent");
    components.Register<NavObstacle>("NavObstacle");
    components.Register<GameManager>("GameManager");
    components.Register<UIController>("UIController");
    components.Register<PromoPanelController>("PromoPanelController");
    // IntroPanelController, MainPanelController and ResultPanelController have no header of their
    // own name among the includes; their declarations arrive through a header named otherwise, so
    // an include that looks unused may still be needed.
    components.Register<IntroPanelController>("IntroPanelController");
    components.Register<MainPanelController>("MainPanelController");
    components.Register<ResultPanelController>("ResultPanelController");
    components.Register<RateUsPanelController>("RateUsPanelController");
    components.Register<GamePanelController>("GamePanelController");
    components.Register<TechViewer>("TechViewer");
    components.Register<SkillViewer>("SkillViewer");
    components.Register<ResourceViewer>("ResourceViewer");
    components.Register<WHViewer>("WHViewer");
    components.Register<TaskSystem>("TaskSystem");
    components.Register<BuildingController>("BuildingController");
    components.Register<ResourceController>("ResourceController");
    components.Register<WHCell>("WHCell");
    components.Register<ParticleObject>("ParticleObject");
    components.Register<ParticleController>("ParticleController");
    components.Register<ChimneySmoke>("ChimneySmoke");
    components.Register<AnimalWander>("AnimalWander");
    components.Register<BiomeAdapter>("BiomeAdapter");
    components.Register<TrainController>("TrainController");
    components.Register<TrainAnimatorController>("TrainAnimatorController");
    components.Register<TrainBreakup>("TrainBreakup");
    components.Register<OpeningCaptions>("OpeningCaptions");
    components.Register<BeastController>("BeastController");
    components.Register<BeastAnimatorController>("BeastAnimatorController");
    components.Register<InjuredAnimationController>("InjuredAnimationController");
    components.Register<InjuredSelectItem>("InjuredSelectItem");
    components.Register<BackpackController>("BackpackController");
    components.Register<BackpackCell>("BackpackCell");
    components.Register<InjuredSitingController>("InjuredSitingController");
    components.Register<Step>("Step");
    components.Register<StepController>("StepController");
    components.Register<InjuredController>("InjuredController");
    components.Register<WorldController>("WorldController");
    components.Register<CameraController>("CameraController");
    components.Register<PlayerCamera>("PlayerCamera");
    components.Register<VantageCameraController>("VantageCameraController");
    components.Register<PromoCamController>("PromoCamController");
    // SoundManager looks for this component on the root of its player template and rejects a
    // template without it, so this string must match the name the template's file uses.
    components.Register<AudioSourceObject>("AudioSourceObject");
    // Registering the kind puts no manager into a scene. The sound events gain their listener only
    // when such a component is enabled.
    components.Register<SoundManager>("SoundManager");
    components.Register<InfoBarController>("InfoBarController");
    // What answers the player's taps and announces gains.
    components.Register<ToastView>("ToastView");
    components.Register<TapFeedback>("TapFeedback");
    components.Register<TapNote>("TapNote");
    components.Register<PauseSign>("PauseSign");
    components.Register<AwayPanel>("AwayPanel");
    components.Register<TopBarHint>("TopBarHint");
    components.Register<LevelNotes>("LevelNotes");
    components.Register<IntroSkip>("IntroSkip");
    components.Register<DeliveryFlights>("DeliveryFlights");
    components.Register<TutorialSystem>("TutorialSystem");
    // The tool components are registered without a condition or build switch, so their names are
    // known wherever this function runs.
    components.Register<VideoMaker>("VideoMaker");
    components.Register<HotKeyReader>("HotKeyReader");
    components.Register<ViewFPS>("ViewFPS");
}

// Kept apart from RegisterGameKinds, so start-up has to call both: AnimatorController itself is
// registered there, while the behaviours that controllers name are registered here.
void RegisterGameBehaviours(StateBehaviourRegistry& behaviours) {
    behaviours.Add<RandomAnimationSelector>("RandomAnimationSelector");
    behaviours.Add<IdlePoseSelector>("IdlePoseSelector");
}

}  // namespace hl::game
