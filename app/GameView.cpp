#include "app/GameView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/GameSession.h"
#include "app/gl/GlApi.h"
#include "engine/core/GameObject.h"
#include "engine/input/TapRouting.h"
#include "engine/camera/Camera.h"
#include "engine/render/SceneLook.h"
#include "engine/ui/Canvas.h"

namespace hl::app {
namespace {

const RenderLook* LookOf(const Scene& scene) {
    for (const SceneLook* look : scene.FindAllKept<SceneLook>())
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
      ui_(std::make_unique<gl::UiPass>(session.config().dataDir)),
      quality_(quality) {}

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

float GameView::SceneScale(int drawableHeight) {
    if (fixedScale_) return std::clamp(*fixedScale_, 0.05f, 1.0f);
    const float top = QualityScale(gl::SceneRows(quality_), drawableHeight);
    if (top != paceTop_) {
        pace_.Reset(top, std::min(top, kLowestSceneScale));
        paceTop_ = top;
    }
    return paced_ ? pace_.Scale() : top;
}

void GameView::AfterFrame(double workMs, double budgetMs) {
    if (paced_) pace_.AfterFrame(workMs, budgetMs);
}

void GameView::FitTo(Vec2 pixels) {
    Scene& scene = session_.scene();
    SetCameraScreenSize(scene, pixels);
    for (Canvas* canvas : scene.FindAllKept<Canvas>()) canvas->SetScreenSize(pixels);
}

void GameView::Draw(int drawableWidth, int drawableHeight) {
    FitTo({static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)});
    const Scene& scene = session_.scene();
    const SceneFrame& frame = drawList_.Collect(scene);
    const glm::mat4 viewProjection = frame.projection * frame.view;
    cameraMoved_ = viewProjection != lastViewProjection_;
    lastViewProjection_ = viewProjection;
    const float scale = SceneScale(drawableHeight);
    if (scale < 1.0f) {
        stats_.sceneWidth = ScaledPixels(drawableWidth, scale);
        stats_.sceneHeight = ScaledPixels(drawableHeight, scale);
        sceneTarget_.Begin(stats_.sceneWidth, stats_.sceneHeight);
        renderer_->Draw(frame, LookOf(scene), stats_.sceneWidth, stats_.sceneHeight);
        const auto presentStart = std::chrono::steady_clock::now();
        sceneTarget_.Present(drawableWidth, drawableHeight);
        if (timing_) {
            glFinish();
            stats_.presentMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - presentStart).count();
        }
    } else {
        stats_.sceneWidth = drawableWidth;
        stats_.sceneHeight = drawableHeight;
        renderer_->Draw(frame, LookOf(scene), drawableWidth, drawableHeight);
    }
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
