/*
 * Renders the scene into an offscreen framebuffer and then draws its colour texture over the
 * window. Begin makes or reuses the framebuffer and leaves it bound, and Present samples the
 * texture into framebuffer 0. Begin has to succeed before Present, which divides by the stored
 * size. The size-dependent objects go through Release on a resize or a failure, while the stretch
 * program and its vertex array outlive them.
 */
#include "app/gl/SceneTarget.h"

#include <algorithm>

#include "app/gl/GlShader.h"

namespace hl::gl {

namespace {

// One triangle that covers the window, its corners from the vertex number; no buffers.
const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";
const char* kStretchFragment = R"(
uniform sampler2D uScene;
in vec2 vUv;
out vec4 outColor;
void main() { outColor = texture(uScene, vUv); }
)";

}  // namespace

SceneTarget::~SceneTarget() {
    Release();
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

void SceneTarget::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zero marks an object as not made, so a repeated Release deletes nothing and the next Begin
    // builds afresh.
    framebuffer_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

void SceneTarget::Begin(int width, int height) {
    // Clamped before the comparison, so a 0 x 0 request becomes 1 x 1 and matches the stored size
    // next time instead of rebuilding the target.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (framebuffer_ && width == width_ && height == height_) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return;
    }
    Release();
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Filtering belongs to the texture, so the record restarts with it; a GL_NEAREST left from the
    // old texture would make Present skip a needed change.
    filter_ = GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Release();
        throw GlError("the scene's drawing target cannot be made at " + std::to_string(width) + "x" +
                      std::to_string(height) + " pixels");
    }
    // Stored only once the framebuffer is complete; the failure path leaves the size and the
    // handles at zero.
    width_ = width;
    height_ = height;
}

void SceneTarget::Present(int windowWidth, int windowHeight) {
    // The vertex array is made last and doubles as the "ready" mark: if building the program
    // throws, it stays 0 and the next Present tries again.
    if (!emptyVao_) {
        stretch_ = GlProgram("scene stretch", kStretchVertex, kStretchFragment);
        stretch_.Use();
        glUniform1i(stretch_.Uniform("uScene"), 0);
        glGenVertexArrays(1, &emptyVao_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    stretch_.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, colour_);
    // A window a whole multiple of the scene's size (a phone's 1920 rows over the low quality's
    // 640) gives each scene pixel a whole block of window pixels: the nearest texel draws exactly
    // that, at well under half the cost of blending four on software GL.
    const bool whole = windowWidth % width_ == 0 && windowHeight % height_ == 0 &&
                       windowWidth / width_ == windowHeight / height_;
    // Both ratios must agree: 1920x1080 over 640x360 is 3 and 3, so nearest; over 960x360 it is 2
    // and 3, so linear.
    const GLint filter = whole ? GL_NEAREST : GL_LINEAR;
    if (filter != filter_) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        filter_ = filter;
    }
    // The core profile refuses to draw without a bound vertex array, even when the shader reads no
    // attributes.
    glBindVertexArray(emptyVao_);
    // Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3); clipping leaves the window, where
    // vUv runs from 0 to 1.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

}  // namespace hl::gl
