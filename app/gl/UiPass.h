#pragma once
// UiPass: draws every canvas of a scene, then the developer overlay, over whatever the frame holds,
// in one draw call (see engine/uidraw/UiBatch.h for what the quads carry). Blending is on and
// depth testing off while it draws; the GL state it touches is put back afterwards.
//
//     gl::UiPass ui(dataDir);                  // once, with the GL context current
//     ...draw the 3D pass...
//     ui.SetPressed(widgetUnderTheHeldFinger); // optional, null when nothing is held
//     ui.Draw(scene, drawableWidth, drawableHeight);
//
// Draw reads the scene and never changes it: the app sets each canvas's screen size
// (SetScreenSize in engine/ui/CanvasSet.h) beforehand; a canvas laid out for another size is
// scaled onto the drawable. It runs the scene's OverlayText pass (if the scene offers one), as
// the overlay asks of its renderer.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/gl/GlApi.h"
#include "app/gl/GlShader.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/uidraw/FontAtlas.h"
#include "engine/uidraw/IconNames.h"
#include "engine/uidraw/SpriteSheet.h"
#include "engine/uidraw/UiBatch.h"

namespace hl {
class Scene;
class GameObject;
}  // namespace hl

namespace hl::gl {

class UiPass {
public:
    // Reads the two fonts (FindUiFonts), fonts/MaterialIcons-codepoints.txt and ui/sprites.json
    // under `dataDir`. Throws LoadError naming the file and the place (an icon
    // name the list lacks included), or GlError when the shaders do not build.
    explicit UiPass(const std::filesystem::path& dataDir);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    void Draw(const Scene& scene, int drawableWidth, int drawableHeight) {
        Prepare(scene, drawableWidth, drawableHeight);
        Submit();
    }
    // Draw in two steps: the frame's quads laid out (no GL), then drawn. Between them CoversScreen
    // says whether the interface hides everything under it, so the world need not be drawn.
    void Prepare(const Scene& scene, int drawableWidth, int drawableHeight);
    bool CoversScreen() const { return lastQuads_ > 0 && batch_->CoversSurface(); }
    void Submit();
    // Draws one small box with the pass's own state into the current framebuffer, so the driver
    // builds the shader it runs now (software GL compiles at a program's first draw), while other
    // work (the scene's load, on another thread) still keeps the first frame waiting. Clear the
    // framebuffer afterwards.
    void WarmUp();
    // The widget a finger holds down, drawn darker; compared by identity only. Null: none.
    void SetPressed(const GameObject* widget) { pressed_ = widget; }

    // Of the last Draw, for tests and the frame-rate benchmark.
    std::size_t LastQuadCount() const { return lastQuads_; }
    int LastDrawCalls() const { return lastDrawCalls_; }

private:
    void UploadAtlas();

    AssetKinds assetKinds_;
    ComponentKinds componentKinds_;
    std::unique_ptr<AssetDatabase> assets_;
    const SpriteSheet* sheet_ = nullptr;
    IconNames icons_;
    std::unique_ptr<FontAtlas> atlas_;
    std::unique_ptr<UiBatch> batch_;
    GlProgram program_;
    GLint screenUniform_ = -1;
    GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0, texture_ = 0;
    const GameObject* pressed_ = nullptr;
    std::set<std::string> reportedSprites_;
    int width_ = 0, height_ = 0;  // Prepare's
    std::size_t lastQuads_ = 0;
    int lastDrawCalls_ = 0;
};

}  // namespace hl::gl
