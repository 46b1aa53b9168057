#pragma once
// SceneTarget: where the 3D pass draws when it runs at fewer pixels than the window. Software GL
// (and a phone's GPU, for its heat) pays for every pixel the scene shades, while the interface's
// text must stay sharp; so the scene is drawn into this colour-and-depth target at a share of the
// window's size and stretched onto the window (by one triangle over the window: cheaper on software
// GL than a blit; bilinear, or the nearest texel when the window is a whole multiple of the scene)
// before the interface is drawn over it at full resolution.
//
//     target.Begin(sceneWidth, sceneHeight);   // bound; made or resized on demand
//     ...draw the scene...
//     target.Present(windowWidth, windowHeight);  // onto framebuffer 0, which is bound after
//
// GPU objects are kept for the target's life; construct and destroy it with the context current.
#include "app/gl/GlApi.h"
#include "app/gl/GlShader.h"

namespace hl::gl {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Binds the target at `width` x `height` pixels (at least 1 x 1), remaking it when the size changed.
    void Begin(int width, int height);
    // Stretches what was drawn over the whole of framebuffer 0 and leaves framebuffer 0 bound.
    void Present(int windowWidth, int windowHeight);

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void Release();

    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    GlProgram stretch_;  // made on first use
    GLuint emptyVao_ = 0;
    int width_ = 0, height_ = 0;
    GLint filter_ = 0;  // the colour texture's, as last set
};

}  // namespace hl::gl
