#include "app/GameView.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/GameSession.h"
#include "app/gl/GlApi.h"
#include "engine/camera/Camera.h"
#include "engine/camera/MainCamera.h"
#include "engine/core/GameObject.h"
#include "engine/render/FigurePose.h"
#include "engine/render/FigurePoser.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/SceneLook.h"
#include "engine/render/TextureBaker.h"
#include "engine/render/TextureLibrary.h"
#include "engine/ui/Canvas.h"

namespace hl::app {
namespace {

const RenderLook* LookOf(const Scene& scene) {
    for (const SceneLook* look : scene.FindAllKept<SceneLook>())
        if (look->IsActiveAndEnabled() && look->look) return look->look;
    return nullptr;
}

// Whether the ground the camera looks at shifted on the screen by half a pixel or more between two
// frames' matrices. A camera easing towards its pose, or a shake dying out, changes the matrices
// by less than that for seconds: nobody sees it, and it must not keep the window at the busy rate.
bool MovedOnScreen(const Camera& camera, const glm::mat4& before, const glm::mat4& now, Vec2 pixels) {
    constexpr float kHalfPixel = 0.5f;
    const Vec3 focus = GroundPointAt(camera, camera.ScreenSize() * 0.5f);
    auto onScreen = [&](const glm::mat4& m, const Vec3& p) {
        const glm::vec4 clip = m * glm::vec4(p, 1.0f);
        if (std::abs(clip.w) < 1e-6f) return Vec2(1e9f, 1e9f);
        return (Vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f) * pixels;
    };
    for (const Vec3 offset : {Vec3(0, 0, 0), Vec3(20, 0, 0), Vec3(0, 0, 20), Vec3(0, 10, 0)}) {
        const Vec2 a = onScreen(before, focus + offset), b = onScreen(now, focus + offset);
        if (std::abs(a.x - b.x) >= kHalfPixel || std::abs(a.y - b.y) >= kHalfPixel) return true;
    }
    return false;
}

}  // namespace

struct GameView::World {
    World(GameSession& session, gl::RenderQuality quality)
        : meshes(MeshLibrary::Load(session.assets())),
          poses(FigurePoses::Load(session.assets(), meshes)),
          textures(TextureLibrary::Load(session.assets())),
          baker(textures),
          poser(meshes, poses),
          drawList(meshes, &poser),
          renderer(quality, [this](std::string_view name, gl::TextureImage& out) {
              TextureImage image = baker.Take(name);
              if (image.size <= 0) return false;
              out.width = out.height = image.size;
              out.rgba = std::move(image.rgba);
              out.worldScale = image.worldScale;
              out.meshMapped = image.mapping == TextureMapping::Mesh;
              return true;
          }) {
        for (const std::string& name : meshes.Names()) renderer.Upload(*meshes.Find(name));
        // Every texture is made on the thread and uploaded once made, so that nothing the camp
        // shows later (a footprint, a glow) makes or uploads one on a frame of play.
        unuploaded = textures.Names();
        for (const std::string& name : unuploaded) baker.Request(name);
    }

    // Uploads the textures the thread has made since the last frame.
    void UploadMadeTextures() {
        std::erase_if(unuploaded, [this](const std::string& name) {
            if (renderer.HasTexture(name)) return true;  // a frame drew it first
            if (!baker.Made(name)) return false;
            renderer.UploadTexture(name);
            return true;
        });
    }

    // Has the textures of the frame's meshes made ahead; true once every one asked for is made.
    bool TexturesMade(const SceneFrame& frame) {
        for (const MeshDraw& d : frame.meshes)
            if (!d.texture.empty()) baker.Request(d.texture);
        return !baker.Busy();
    }

    MeshLibrary meshes;
    FigurePoses poses;
    TextureLibrary textures;
    TextureBaker baker;
    FigurePoser poser;
    SceneDrawList drawList;
    gl::SceneRenderer renderer;
    std::vector<std::string> unuploaded;  // names not uploaded yet
};

GameView::GameView(GameSession& session, gl::RenderQuality quality)
    : session_(session), quality_(quality), ui_(std::make_unique<gl::UiPass>(session.config().dataDir)) {}

GameView::~GameView() = default;

GameView::World& GameView::MakeWorld() {
    if (!world_) world_ = std::make_unique<World>(session_, quality_);
    return *world_;
}

bool GameView::CameraFocus(Vec3& focus, Vec3& right) const {
    const Camera* camera = MainCamera(session_.scene());
    if (!camera) return false;
    focus = GroundPointAt(*camera, camera->ScreenSize() * 0.5f);
    right = camera->gameObject().transform().Right();
    return true;
}

void GameView::SetTiming(bool on) {
    timing_ = on;
    if (world_) world_->renderer.SetTiming(on);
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
    ui_->Prepare(scene, drawableWidth, drawableHeight);
    const bool covered = ui_->CoversScreen();
    const bool first = frames_++ == 0;
    drewWorld_ = false;
    stats_.scene = {};
    stats_.sceneWidth = stats_.sceneHeight = 0;
    // The start's loading screen is shown before anything of the world is loaded; under it the world
    // is drawn once its textures are made, which uploads them while nobody sees it.
    if (!covered || !first) {
        World& world = MakeWorld();
        world.renderer.SetTiming(timing_);
        const SceneFrame& frame = world.drawList.Collect(scene);
        if (!covered || world.TexturesMade(frame)) {
            DrawWorld(frame, drawableWidth, drawableHeight);
            drewWorld_ = true;
        }
        if (!world.unuploaded.empty()) world.UploadMadeTextures();
    }
    if (!drewWorld_) {
        cameraMoved_ = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, drawableWidth, drawableHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    auto start = std::chrono::steady_clock::now();
    ui_->Submit();
    stats_.uiDrawCalls = ui_->LastDrawCalls();
    if (timing_) {
        glFinish();
        stats_.uiMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
}

void GameView::DrawWorld(const SceneFrame& frame, int drawableWidth, int drawableHeight) {
    gl::SceneRenderer& renderer = world_->renderer;
    const Scene& scene = session_.scene();
    const glm::mat4 viewProjection = frame.projection * frame.view;
    cameraMoved_ = frame.camera && MovedOnScreen(*frame.camera, lastViewProjection_, viewProjection,
                                                 {static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)});
    lastViewProjection_ = viewProjection;
    const float scale = SceneScale(drawableHeight);
    if (scale < 1.0f) {
        stats_.sceneWidth = ScaledPixels(drawableWidth, scale);
        stats_.sceneHeight = ScaledPixels(drawableHeight, scale);
        sceneTarget_.Begin(stats_.sceneWidth, stats_.sceneHeight);
        renderer.Draw(frame, LookOf(scene), stats_.sceneWidth, stats_.sceneHeight);
        const auto presentStart = std::chrono::steady_clock::now();
        sceneTarget_.Present(drawableWidth, drawableHeight);
        if (timing_) {
            glFinish();
            stats_.presentMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - presentStart).count();
        }
    } else {
        stats_.sceneWidth = drawableWidth;
        stats_.sceneHeight = drawableHeight;
        renderer.Draw(frame, LookOf(scene), drawableWidth, drawableHeight);
    }
    stats_.scene = renderer.Stats();
}

}  // namespace hl::app
