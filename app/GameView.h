#pragma once
// GameView: draws a running session into the current GL context: the world through the scene's
// camera, then the interface over it. Owns the GPU side (meshes, textures, shaders) and the draw
// list; keeps the scene's cameras and canvases sized to the drawable, so taps and pictures agree.
#include <memory>

#include "app/gl/SceneRenderer.h"
#include "app/gl/UiPass.h"
#include "engine/render/FigurePose.h"
#include "engine/render/FigurePoser.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/TextureLibrary.h"
#include "engine/render/SceneDrawList.h"

namespace hl::app {

class GameSession;

struct ViewStats {
    gl::SceneStats scene;
    int uiDrawCalls = 0;
    double uiMs = 0;  // filled when timing is on
};

class GameView {
public:
    // Loads the meshes from the session's data. Throws LoadError for bad mesh files and GlError
    // when a shader does not compile. The GL context must be current.
    GameView(GameSession& session, gl::RenderQuality quality);
    ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    // Sizes every camera and canvas of the scene to the drawable, in pixels. Call it before each
    // step, so the frame's taps and projected markers use the window's size, and Draw does it
    // again for what the step created.
    void FitTo(Vec2 pixels);
    void Draw(int drawableWidth, int drawableHeight);
    void SetTiming(bool on);
    // Where the camera looks on the ground (the point under the middle of the screen) and its
    // right, for the sound's listener. False without a camera.
    bool CameraFocus(Vec3& focus, Vec3& right) const;
    const ViewStats& Stats() const { return stats_; }
    const SceneDrawList& DrawList() const { return drawList_; }
    // The widget a finger holds down, drawn pressed; null when none.
    void SetPressed(const GameObject* widget) { ui_->SetPressed(widget); }
    std::size_t UiQuads() const { return ui_->LastQuadCount(); }

private:
    GameSession& session_;
    MeshLibrary meshes_;
    FigurePoses poses_;
    TextureLibrary textures_;
    FigurePoser poser_;
    SceneDrawList drawList_;
    std::unique_ptr<gl::SceneRenderer> renderer_;
    std::unique_ptr<gl::UiPass> ui_;
    ViewStats stats_;
    bool timing_ = false;
};

}  // namespace hl::app
