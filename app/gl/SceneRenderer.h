#pragma once
// SceneRenderer: the 3D pass. Draws a SceneFrame (engine/render/SceneDrawList) with the scene's
// look: flat-shaded meshes lit by one sun and a sky fill, repeated meshes instanced, posed figures
// with their bones, particles as small lit cubes or camera-facing glows and puffs, haze towards the far side, and shadows: a
// shadow map from the sun at high quality, soft contact discs under each object at low quality
// (software GL pays for every shadow-map texel).
//
// GPU objects are made on first use and kept for the renderer's life; construct it with the GL
// context current and destroy it before the context.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/gl/GlApi.h"
#include "app/gl/GlShader.h"
#include "engine/render/SceneDrawList.h"
#include "engine/render/SceneLook.h"

namespace hl::gl {

enum class RenderQuality {
    Low,
    High
};

// The rows of pixels the 3D scene is shaded at, at most, for a quality (see
// engine/render/RenderScale.h): a taller window gets its scene stretched under a sharp interface.
int SceneRows(RenderQuality quality);

// "low" or "high"; false for anything else.
bool ParseRenderQuality(std::string_view text, RenderQuality& out);

// An RGBA8 picture for a material's main texture: repeated every `worldScale` world units over
// the world, or (meshMapped) stretched once over the mesh's ground-plane bounds (a footprint's sole).
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    float worldScale = 4.0f;
    bool meshMapped = false;
};
// Answers the picture of a texture name, or false when there is none (it is then drawn plain).
using TextureSource = std::function<bool(std::string_view name, TextureImage& out)>;

struct SceneStats {
    int drawCalls = 0;
    int instances = 0;
    std::int64_t triangles = 0;
    double shadowMs = 0;  // filled when timing is on (it waits for the GPU after each pass)
    double sceneMs = 0;
};

class SceneRenderer {
public:
    explicit SceneRenderer(RenderQuality quality, TextureSource textures = {});
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the framebuffer to the sky and draws the frame. `look` may be null (defaults).
    void Draw(const SceneFrame& frame, const RenderLook* look, int width, int height);
    // Uploads a mesh now instead of at the first frame that draws it (a start has every mesh of the
    // library uploaded under its loading screen, so no frame of play makes room for one).
    void Upload(const BuiltMesh& mesh) { MeshFor(mesh); }
    // The same for a texture, by name (its picture asked of the texture source now).
    void UploadTexture(std::string_view name) { TextureFor(name); }
    bool HasTexture(std::string_view name) const { return textures_.find(name) != textures_.end(); }
    const SceneStats& Stats() const { return stats_; }
    // Waits for the GPU after each pass so Stats() can say where the time goes (benchmarks).
    void SetTiming(bool on) { timing_ = on; }
    RenderQuality Quality() const { return quality_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
    };
    struct GpuTexture {
        GLuint id = 0;
        float scale = 0.25f;  // uv per world unit
        bool meshMapped = false;
        bool cutout = false;  // some texels are (nearly) transparent: drawn with the discarding program
    };
    struct Instance {
        float world[16];
        float material[4];
    };

    GpuMesh& MeshFor(const BuiltMesh& mesh);
    const GpuTexture& TextureFor(std::string_view name);
    void BindInstances(const GpuMesh& mesh, std::size_t firstInstance);
    void BuildBatches(const SceneFrame& frame);
    enum class Pass {
        Shadow,
        Solid,
        Cutout,
        Transparent
    };
    void DrawBatches(const GlProgram& program, Pass pass);
    void SetMeshUniforms(const GlProgram& program, const RenderLook& look, const SceneFrame& frame,
                         const glm::mat4& viewProjection, const glm::mat4& lightViewProjection, float focusDepth,
                         bool shadowMap);
    void OrderSolidBatches();
    void DrawShadowMap(const glm::mat4& lightViewProjection);
    void DrawContactShadows(const SceneFrame& frame, const glm::mat4& viewProjection);
    void DrawPuffs(const SceneFrame& frame, const glm::mat4& viewProjection);
    void EnsureShadowTarget();

    RenderQuality quality_;
    TextureSource textureSource_;
    GlProgram meshProgram_, cutoutProgram_, shadowProgram_, blobProgram_, puffProgram_;
    std::unordered_map<const BuiltMesh*, GpuMesh> meshes_;
    // Looked up by the batch's view of the name every frame, without making a string of it.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, GpuTexture, NameHash, std::equal_to<>> textures_;
    GLuint whiteTexture_ = 0;
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    GLuint shadowFramebuffer_ = 0, shadowDepth_ = 0;
    int shadowSize_ = 1024;  // software GL pays for every texel; soft filtering hides the size
    GLuint blobVao_ = 0, blobQuad_ = 0, blobInstances_ = 0;
    // Glowing and soft particles: camera-facing quads, one instance each (centre and size, colour).
    GLuint puffVao_ = 0, puffQuad_ = 0, puffInstances_ = 0;
    std::vector<float> puffs_;
    std::vector<std::size_t> puffOrder_;
    BuiltMesh particleCube_;

    // One frame's draws, grouped: each batch is a run of instances of one mesh and texture.
    struct Batch {
        const BuiltMesh* mesh = nullptr;
        std::string_view texture;
        std::size_t first = 0, count = 0;
        std::span<const glm::mat4> bones;  // a posed figure: one instance
        bool transparent = false;
        float reach = 0;  // the largest world size of its instances: small things are drawn first
        // Whether any instance stands above the ground: what lies flat on it (the ground itself, a
        // snow layer) shades nothing in the sun's view, yet would cover the whole shadow map.
        bool castsShadow = false;
    };
    std::vector<Instance> instances_;
    std::vector<Batch> batches_;
    std::vector<std::size_t> order_;
    std::vector<float> blobs_;
    SceneStats stats_;
    bool timing_ = false;
};

}  // namespace hl::gl
