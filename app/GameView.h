#pragma once
// GameView: draws a running session into the current GL context: the world through the scene's
// camera, then the interface over it. Owns the GPU side (meshes, textures, shaders) and the draw
// list; keeps the scene's cameras and canvases sized to the drawable, so taps and pictures agree.
//
// The 3D scene is shaded at a share of the drawable's pixels (engine/render/RenderScale.h): the
// quality's share, lowered while frames run late when the pace is on (the window's play turns it
// on; pictures and benchmarks keep the quality's share, so they come out the same every time),
// and stretched under the interface, which is always drawn at the drawable's full size.
//
// A start shows its loading screen first, and quickly: while the interface hides the whole
// drawable (an opaque screen-sized box), the world is not drawn. The first such frame draws the
// interface alone; the next ones load the meshes, build the shaders and have the textures the
// world shows made on a thread (engine/render/TextureBaker.h), and draw the world under the cover
// once they are made, so its uploads are done before the loading screen goes.
#include <memory>
#include <optional>

#include "app/gl/SceneRenderer.h"
#include "app/gl/SceneTarget.h"
#include "app/gl/UiPass.h"
#include "engine/render/RenderScale.h"
#include "engine/render/SceneDrawList.h"

namespace hl::app {

class GameSession;

struct ViewStats {
    gl::SceneStats scene;
    int uiDrawCalls = 0;
    int sceneWidth = 0, sceneHeight = 0;  // the pixels the 3D scene was shaded at
    double uiMs = 0;                      // filled when timing is on
    double presentMs = 0;                 // the scene stretched onto the window, when timing is on
};

class GameView {
public:
    // Reads the interface's fonts and sprites; the meshes and textures are read at the first frame
    // that is not the start's loading screen alone. Throws LoadError for bad data files and GlError
    // when a shader does not compile (here or at that frame). The GL context must be current.
    GameView(GameSession& session, gl::RenderQuality quality);
    ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // Sizes every camera and canvas of the scene to the drawable, in pixels. Call it before each
    // step, so the frame's taps and projected markers use the window's size, and Draw does it
    // again for what the step created.
    void FitTo(Vec2 pixels);
    // Has the driver build the interface's shader now, drawing into the current framebuffer (which
    // the next Draw clears); for the start, while the scene loads on another thread.
    void WarmUp() { ui_->WarmUp(); }
    void Draw(int drawableWidth, int drawableHeight);
    void SetTiming(bool on);
    // Lets late frames lower the scene's share of the pixels (and calm ones raise it back, up to
    // the quality's): call AfterFrame once a frame with what its work took.
    void PaceSceneScale(bool on) { paced_ = on; }
    void AfterFrame(double workMs, double budgetMs);
    // Shades the scene at exactly this share from now on (1: every pixel), whatever the quality
    // and the pace say; nullopt goes back to them.
    void FixSceneScale(std::optional<float> scale) { fixedScale_ = scale; }
    // The share the next Draw at `drawableHeight` rows shades the scene at.
    float SceneScale(int drawableHeight);
    // Where the camera looks on the ground (the point under the middle of the screen) and its
    // right, for the sound's listener. False without a camera.
    bool CameraFocus(Vec3& focus, Vec3& right) const;
    const ViewStats& Stats() const { return stats_; }
    // Whether the last Draw saw the camera somewhere else (or zoomed) than the one before it, by
    // half a pixel or more on the screen.
    bool CameraMoved() const { return cameraMoved_; }
    // The widget a finger holds down, drawn pressed; null when none.
    void SetPressed(const GameObject* widget) { ui_->SetPressed(widget); }
    std::size_t UiQuads() const { return ui_->LastQuadCount(); }

    // Whether the last Draw drew the world (false under a cover that hid it).
    bool DrewWorld() const { return drewWorld_; }

private:
    // What draws the world; made once the loading screen has been shown.
    struct World;
    World& MakeWorld();
    void DrawWorld(const SceneFrame& frame, int drawableWidth, int drawableHeight);

    GameSession& session_;
    gl::RenderQuality quality_;
    std::unique_ptr<gl::UiPass> ui_;
    std::unique_ptr<World> world_;
    int frames_ = 0;
    gl::SceneTarget sceneTarget_;
    FramePaceScale pace_{1.0f, 1.0f};
    float paceTop_ = 0;  // the quality's share pace_ was last reset to
    bool paced_ = false;
    std::optional<float> fixedScale_;
    ViewStats stats_;
    glm::mat4 lastViewProjection_{0.0f};
    bool cameraMoved_ = false;
    bool drewWorld_ = false;
    bool timing_ = false;
};

}  // namespace hl::app
