#include "app/GameView.h"

#include "app/GameSession.h"
#include "engine/camera/Camera.h"
#include "engine/render/SceneLook.h"
#include "engine/ui/Canvas.h"

namespace hl::app {
namespace {

const RenderLook* LookOf(const Scene& scene) {
    for (const SceneLook* look : scene.FindAll<SceneLook>())
        if (look->IsActiveAndEnabled() && look->look) return look->look;
    return nullptr;
}

}  // namespace

GameView::GameView(GameSession& session, gl::RenderQuality quality)
    : session_(session),
      meshes_(MeshLibrary::Load(session.assets())),
      drawList_(meshes_),
      renderer_(std::make_unique<gl::SceneRenderer>(quality)) {}

GameView::~GameView() = default;

void GameView::SetTiming(bool on) {
    timing_ = on;
    renderer_->SetTiming(on);
}

void GameView::FitTo(Vec2 pixels) {
    Scene& scene = session_.scene();
    SetCameraScreenSize(scene, pixels);
    for (Canvas* canvas : scene.FindAll<Canvas>()) canvas->SetScreenSize(pixels);
}

void GameView::Draw(int drawableWidth, int drawableHeight) {
    FitTo({static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)});
    const Scene& scene = session_.scene();
    const SceneFrame& frame = drawList_.Collect(scene);
    renderer_->Draw(frame, LookOf(scene), drawableWidth, drawableHeight);
    stats_.scene = renderer_->Stats();
}

}  // namespace hl::app
