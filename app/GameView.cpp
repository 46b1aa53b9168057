#include "app/GameView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/GameSession.h"
#include "app/gl/GlApi.h"
#include "engine/core/GameObject.h"
#include "engine/camera/MainCamera.h"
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
      poses_(FigurePoses::Load(session.assets(), meshes_)),
      textures_(TextureLibrary::Load(session.assets())),
      poser_(meshes_, poses_),
      drawList_(meshes_, &poser_),
      renderer_(std::make_unique<gl::SceneRenderer>(quality, [this](std::string_view name, gl::TextureImage& out) {
          TextureImage image = textures_.Generate(name);
          if (image.size <= 0) return false;
          out.width = out.height = image.size;
          out.rgba = std::move(image.rgba);
          out.worldScale = image.worldScale;
          out.meshMapped = image.mapping == TextureMapping::Mesh;
          return true;
      })),
      ui_(std::make_unique<gl::UiPass>(session.config().dataDir)) {}

GameView::~GameView() = default;

bool GameView::CameraFocus(Vec3& focus, Vec3& right) const {
    const Camera* camera = MainCamera(session_.scene());
    if (!camera) return false;
    focus = GroundPointAt(*camera, camera->ScreenSize() * 0.5f);
    right = camera->gameObject().transform().Right();
    return true;
}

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
    auto start = std::chrono::steady_clock::now();
    ui_->Draw(scene, drawableWidth, drawableHeight);
    stats_.uiDrawCalls = ui_->LastDrawCalls();
    if (timing_) {
        glFinish();
        stats_.uiMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
}

}  // namespace hl::app
