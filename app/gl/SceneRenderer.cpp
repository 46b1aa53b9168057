/*
 * Draws one frame of the world with OpenGL, in instanced batches. Draw turns the frame's meshes
 * and solid particles into batches_ and one shared instance buffer, renders the sun's shadow map
 * at high quality, then draws solid, cutout and fading batches and last the camera-facing puffs.
 * Low quality puts contact discs on the ground in place of the shadow map. Meshes and textures are
 * uploaded when first drawn and cached until the renderer is destroyed. The passes share GL state,
 * so each one undoes the blending, culling and depth-write changes it makes, and the order in
 * which Draw calls them matters.
 */
#include "app/gl/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/gl/SceneShaders.h"
#include "engine/camera/Camera.h"

namespace hl::gl {
namespace {

// Attributes 0 to 3 carry the mesh's own vertices, so the instance data takes 4 to 8.
constexpr GLuint kInstanceFirstAttribute = 4;  // four world columns, then the material colour

// The steady clock is not moved by changes to the system time, so a span cannot come out negative.
double Ms(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// BuildBatches scales this cube by each solid particle's size, so one mesh serves them all in a
// single draw.
BuiltMesh UnitCube() {
    MeshPart cube;
    cube.shape = MeshShape::Box;
    cube.tint = true;  // the particle's colour comes in as the instance's material colour
    BuiltMesh mesh;
    AppendPart(cube, mesh);
    return mesh;
}

// A top this low casts on nothing: whatever stands on the ground is above it, and the ground under
// it lies nearer than the shadow test's bias (a few tenths of a world unit along the light).
constexpr float kFlatOnTheGround = 0.05f;

// The highest world y of a mesh's bounds placed by `world`.
float WorldTop(const BuiltMesh& mesh, const glm::mat4& world) {
    // Reads the matrix's y row: the centre is placed first, then each half extent adds its
    // absolute share, which gives the top under any rotation without visiting eight corners. With
    // centre y 1, half height 1, scale 2 and no offset or rotation, the top is 2 + 2 = 4.
    const Vec3 centre = mesh.bounds.Center(), half = mesh.bounds.Size() * 0.5f;
    return world[3].y + world[0].y * centre.x + world[1].y * centre.y + world[2].y * centre.z +
           std::abs(world[0].y) * half.x + std::abs(world[1].y) * half.y + std::abs(world[2].y) * half.z;
}

// The low quality has no shadow map: its light is all worked out per vertex.
std::string MeshShaderPrefix(RenderQuality quality) {
    // The define goes before the shader body, and ShaderText then puts the version line before
    // both.
    return quality == RenderQuality::Low ? shaders::kVertexLitDefine : "";
}

}  // namespace

int SceneRows(RenderQuality quality) {
    // Chosen on software GL at 2 cores: the late camp keeps every shape and shadow at these rows,
    // a little softer at a phone's full 1920 (docs/screenshots/render-scale-*.png: before and
    // after, low then high), while the interface over it stays sharp.
    return quality == RenderQuality::Low ? 640 : 800;
}

// Only the exact lower-case words match. For any other text the answer is false and out keeps its
// value, so a default set beforehand survives.
bool ParseRenderQuality(std::string_view text, RenderQuality& out) {
    if (text == "low") out = RenderQuality::Low;
    else if (text == "high") out = RenderQuality::High;
    else return false;
    return true;
}

// Needs a current GL context, because the member programs compile here. A shader that fails throws
// GlError before the body below has made any buffer or texture, and the programs already built
// free themselves.
SceneRenderer::SceneRenderer(RenderQuality quality, TextureSource textures)
    : quality_(quality),
      textureSource_(std::move(textures)),
      meshProgram_("mesh", MeshShaderPrefix(quality) + shaders::kMeshVertex,
                   MeshShaderPrefix(quality) + shaders::kMeshFragment),
      cutoutProgram_("mesh with holes", MeshShaderPrefix(quality) + shaders::kMeshVertex,
                     MeshShaderPrefix(quality) + shaders::kMeshCutoutDefine + shaders::kMeshFragment),
      shadowProgram_("shadow", shaders::kShadowVertex, shaders::kShadowFragment),
      blobProgram_("contact shadow", shaders::kBlobVertex, shaders::kBlobFragment),
      puffProgram_("particle glow", shaders::kPuffVertex, shaders::kPuffFragment),
      particleCube_(UnitCube()) {
    // A frame's lists keep their room from frame to frame; this much is made at once, so a camp
    // that grows does not allocate on the frames it grows in.
    instances_.reserve(4096);
    textures_.reserve(256);
    meshes_.reserve(512);
    batches_.reserve(512);
    order_.reserve(4096);
    // Room for 2048 discs of four floats each; the next line holds 1024 puffs of eight floats.
    blobs_.reserve(4 * 2048);
    puffs_.reserve(8 * 1024);
    puffOrder_.reserve(1024);
    // One white pixel stands in for a missing or unnamed picture, so the mesh shaders need no case
    // for drawing without a texture.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and without them this single-level texture
    // would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The buffer has no storage yet; BuildBatches allocates it when the first instances arrive.
    glGenBuffers(1, &instanceBuffer_);

    // Contact shadows: one quad, one instance per object.
    const float quad[] = {-0.5f, 0, -0.5f, 0.5f, 0, -0.5f, 0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, -0.5f, 0, 0.5f};
    glGenVertexArrays(1, &blobVao_);
    glBindVertexArray(blobVao_);
    glGenBuffers(1, &blobQuad_);
    glBindBuffer(GL_ARRAY_BUFFER, blobQuad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glGenBuffers(1, &blobInstances_);
    glBindBuffer(GL_ARRAY_BUFFER, blobInstances_);
    glEnableVertexAttribArray(4);
    // The vertex array remembers which buffer was bound at this call. DrawContactShadows refills
    // the same buffer name every time, so the pointer set here stays good.
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glVertexAttribDivisor(4, 1);
    glBindVertexArray(0);

    // These corners are flat in two dimensions; DrawPuffs supplies the camera's right and up axes
    // that turn them towards the viewer.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &puffVao_);
    glBindVertexArray(puffVao_);
    glGenBuffers(1, &puffQuad_);
    glBindBuffer(GL_ARRAY_BUFFER, puffQuad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &puffInstances_);
    glBindBuffer(GL_ARRAY_BUFFER, puffInstances_);
    glEnableVertexAttribArray(4);
    // A puff's instance is eight floats: position and size in attribute 4, then colour and opacity
    // in attribute 5, which starts 16 bytes in. DrawPuffs must write them in this order.
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(4, 1);
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(5, 1);
    glBindVertexArray(0);
}

// The GL context has to be current here as well. The programs are not listed because their own
// destructors delete them.
SceneRenderer::~SceneRenderer() {
    for (auto& [mesh, gpu] : meshes_) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertices);
        glDeleteBuffers(1, &gpu.indices);
    }
    // Entries whose picture failed to load share the white texture's id, so that id can be deleted
    // more than once; GL ignores names that no longer exist.
    for (auto& [name, texture] : textures_) glDeleteTextures(1, &texture.id);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &blobVao_);
    glDeleteBuffers(1, &blobQuad_);
    glDeleteBuffers(1, &blobInstances_);
    glDeleteVertexArrays(1, &puffVao_);
    glDeleteBuffers(1, &puffQuad_);
    glDeleteBuffers(1, &puffInstances_);
    // These exist only after a frame has drawn a shadow map.
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowDepth_) glDeleteTextures(1, &shadowDepth_);
}

// Uploads a mesh the first time it is asked for. The cache key is the mesh's address, so a mesh
// must stay where it is while the renderer uses it, and changes made to its vertices after the
// upload do not reach the GPU.
SceneRenderer::GpuMesh& SceneRenderer::MeshFor(const BuiltMesh& mesh) {
    auto it = meshes_.find(&mesh);
    if (it != meshes_.end()) return it->second;
    GpuMesh gpu;
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    // Tint (how much the material colours the part) and bone, side by side.
    static_assert(offsetof(MeshVertex, bone) == offsetof(MeshVertex, tint) + sizeof(float));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, tint)));
    glGenBuffers(1, &gpu.indices);
    // The index buffer binding is part of the vertex array's state, so it has to be made while
    // that array is bound; DrawBatches then needs only the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    gpu.indexCount = static_cast<GLsizei>(mesh.indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Just the enabling and the once-per-instance step are fixed here. The pointers depend on
    // where a batch starts, so BindInstances sets them before each draw.
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(kInstanceFirstAttribute + i);
        glVertexAttribDivisor(kInstanceFirstAttribute + i, 1);
    }
    glBindVertexArray(0);
    return meshes_.emplace(&mesh, gpu).first->second;
}

// Failures are cached too, under the same name with the white texture, so a missing picture is
// asked for once and not on every frame.
const SceneRenderer::GpuTexture& SceneRenderer::TextureFor(std::string_view name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    // The fallback scale of 0.25 equals a worldScale of 4, since scale is its reciprocal: a
    // worldScale of 2 gives 0.5. A loaded picture with a worldScale of zero or less keeps 0.25.
    GpuTexture texture{whiteTexture_, 0.25f};
    TextureImage image;
    // The byte count must match the size exactly, or glTexImage2D would read past the data: 64 by
    // 64 needs 16384 bytes. The sides are widened before multiplying so that large ones do not
    // overflow an int.
    if (!name.empty() && textureSource_ && textureSource_(name, image) && image.width > 0 && image.height > 0 &&
        image.rgba.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
        glGenTextures(1, &texture.id);
        glBindTexture(GL_TEXTURE_2D, texture.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        // One mip level per pixel, filtered within it: software GL pays twice for blending two
        // levels, and the soft procedural pictures show no seam between levels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        texture.scale = image.worldScale > 0 ? 1.0f / image.worldScale : 0.25f;
        texture.meshMapped = image.meshMapped;
        // What the cutout program would drop (alpha under 0.02).
        for (std::size_t i = 3; i < image.rgba.size() && !texture.cutout; i += 4) texture.cutout = image.rgba[i] <= 5;
    }
    return textures_.emplace(std::string(name), texture).first->second;
}

// Desktop GL 3.3 and GLES 3.0 have no draw call that takes a first instance, so the attribute
// pointers are moved to it instead. For firstInstance 3 the base is three whole Instances, and
// column 2 of the matrix lies 32 bytes into world. The vertex array stays bound for the draw that
// follows.
void SceneRenderer::BindInstances(const GpuMesh& mesh, std::size_t firstInstance) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = firstInstance * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kInstanceFirstAttribute + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, world) + i * 4 * sizeof(float)));
    glVertexAttribPointer(kInstanceFirstAttribute + 4, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, material)));
}

// Sorts indices rather than the draws themselves, packs one Instance per draw in that order, and
// cuts the run into batches wherever the mesh, texture, pose or transparency changes. Solid
// particles become one more batch at the end, and then the whole instance list is uploaded.
void SceneRenderer::BuildBatches(const SceneFrame& frame) {
    std::size_t particleCount = 0;
    // Soft and glowing particles are left out; DrawPuffs handles them. The loop further down uses
    // the same test, so this count matches the instances it adds.
    for (const ParticleDraw& p : frame.particles) particleCount += p.look == ParticleLook::Solid ? 1 : 0;
    order_.resize(frame.meshes.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Opaque before transparent; within each, unposed draws of one mesh and texture together, in
    // scene order (the index breaks ties: std::sort needs no buffer, unlike a stable sort).
    std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
        const MeshDraw& x = frame.meshes[a];
        const MeshDraw& y = frame.meshes[b];
        if (x.transparent != y.transparent) return !x.transparent;
        bool xp = !x.bones.empty(), yp = !y.bones.empty();
        if (xp != yp) return !xp;
        if (x.mesh != y.mesh) return x.mesh < y.mesh;
        if (x.texture != y.texture) return x.texture < y.texture;
        return a < b;
    });
    instances_.clear();
    batches_.clear();
    instances_.reserve(order_.size() + particleCount);
    for (std::size_t i : order_) {
        const MeshDraw& d = frame.meshes[i];
        Instance inst;
        std::memcpy(inst.world, glm::value_ptr(d.world), sizeof inst.world);
        inst.material[0] = d.color.r;
        inst.material[1] = d.color.g;
        inst.material[2] = d.color.b;
        inst.material[3] = d.color.a;
        // Posed draws stay alone because the bone matrices are uniforms, set once per batch. Three
        // unposed trees of one mesh and texture become one batch of 3, while two posed figures of
        // one mesh make two batches.
        bool joins = !batches_.empty() && d.bones.empty() && batches_.back().bones.empty() &&
                     batches_.back().mesh == d.mesh && batches_.back().texture == d.texture &&
                     batches_.back().transparent == d.transparent;
        // The batch records the instance count as its first index, so it must be made before this
        // draw's instance is pushed.
        if (!joins) batches_.push_back({d.mesh, d.texture, instances_.size(), 0, d.bones, d.transparent, 0.0f});
        Batch& batch = batches_.back();
        batch.count++;
        // The longest matrix column bounds the scale, so reach is the world diagonal of the
        // batch's largest member, or a little more. A box with diagonal 5 scaled by 1, 1 and 2
        // gives 10. OrderSolidBatches uses it for sorting.
        const float scale = std::max({glm::length(Vec3(d.world[0])), glm::length(Vec3(d.world[1])), glm::length(Vec3(d.world[2]))});
        batch.reach = std::max(batch.reach, glm::length(d.mesh->bounds.Size()) * scale);
        // One member that rises above the ground is enough to make the whole batch cast. A posed
        // draw always counts, because the mesh's bounds do not follow its bones.
        batch.castsShadow = batch.castsShadow || !d.bones.empty() || WorldTop(*d.mesh, d.world) > kFlatOnTheGround;
        instances_.push_back(inst);
    }
    if (particleCount) {
        // The reach of 0 sorts the particles ahead of every solid batch that has a size.
        batches_.push_back({&particleCube_, {}, instances_.size(), particleCount, {}, false, 0.0f, true});
        for (const ParticleDraw& p : frame.particles) {
            if (p.look != ParticleLook::Solid) continue;
            // Read from the right: the cube is scaled, then turned about its own centre, then
            // moved into place.
            const glm::mat4 placed = glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(p.rotation);
            glm::mat4 world = glm::scale(placed, Vec3(p.size));
            Instance inst;
            std::memcpy(inst.world, glm::value_ptr(world), sizeof inst.world);
            inst.material[0] = p.color.r;
            inst.material[1] = p.color.g;
            inst.material[2] = p.color.b;
            // Solid particles are drawn in the opaque pass, so their own alpha is not used.
            inst.material[3] = 1.0f;
            instances_.push_back(inst);
        }
    }
    // Each batch carries the index of its first instance, so batches can be reordered without
    // moving the instances.
    OrderSolidBatches();
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t bytes = instances_.size() * sizeof(Instance);
    // Growth doubles the need, with a floor of 256, so a slowly growing camp seldom reallocates:
    // 300 instances make room for 600. The old contents may be dropped because every frame uploads
    // its whole list.
    if (instances_.size() > instanceCapacity_) {
        instanceCapacity_ = std::max<std::size_t>(instances_.size() * 2, 256);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

void SceneRenderer::OrderSolidBatches() {
    // Small before large: the ground and the hills come after what stands on them, so the depth
    // test turns away most of their pixels before they are shaded. Fading batches keep their order
    // (their first instance, unique to each batch, says it).
    std::sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
        if (a.transparent != b.transparent) return !a.transparent;
        if (!a.transparent && a.reach != b.reach) return a.reach < b.reach;
        return a.first < b.first;
    });
}

// Draws the batches that belong to one pass. The caller must have put program in use already,
// since glUniform calls act on the current program and not on the one passed in.
void SceneRenderer::DrawBatches(const GlProgram& program, Pass pass) {
    const bool shadowPass = pass == Pass::Shadow;
    const GLint posed = program.Uniform("uPosed");
    const GLint bones = program.Uniform("uBones");
    // The shadow pass has no use for the texture uniforms, so it does not look them up; the block
    // that sets them is skipped too, as texture is null there.
    const GLint textureScale = shadowPass ? -1 : program.Uniform("uTextureScale");
    const GLint meshMapping = shadowPass ? -1 : program.Uniform("uMeshMapping");
    const GLint meshMin = shadowPass ? -1 : program.Uniform("uMeshMin");
    const GLint meshSize = shadowPass ? -1 : program.Uniform("uMeshSize");
    for (const Batch& b : batches_) {
        // Fading batches belong to the Transparent pass alone, so this line also keeps them out of
        // the shadow map.
        if (b.transparent != (pass == Pass::Transparent)) continue;
        if (shadowPass && !b.castsShadow) continue;
        const GpuTexture* texture = shadowPass ? nullptr : &TextureFor(b.texture);
        // Solid and Cutout split the opaque batches by whether the texture has holes, so each
        // batch is drawn in exactly one of the two. The Transparent pass takes both sorts.
        if (pass == Pass::Solid && texture->cutout) continue;
        if (pass == Pass::Cutout && !texture->cutout) continue;
        GpuMesh& mesh = MeshFor(*b.mesh);
        BindInstances(mesh, b.first);
        if (!b.bones.empty()) {
            glUniform1i(posed, 1);
            // At most 16 matrices are sent; a longer bone list is cut there.
            glUniformMatrix4fv(bones, static_cast<GLsizei>(std::min<std::size_t>(b.bones.size(), 16)), GL_FALSE,
                               glm::value_ptr(b.bones[0]));
        } else {
            // Uniforms keep their value between draws, so without this an unposed batch would
            // inherit the pose of the one before it.
            glUniform1i(posed, 0);
        }
        if (texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, texture->id);
            glUniform1f(textureScale, texture->scale);
            glUniform1i(meshMapping, texture->meshMapped ? 1 : 0);
            if (texture->meshMapped) {
                const MeshBounds& box = b.mesh->bounds;
                glUniform2f(meshMin, box.min.x, box.min.z);
                // The small floor keeps a mesh with no width or depth from handing the shader a
                // size of zero.
                glUniform2f(meshSize, std::max(box.Size().x, 1e-4f), std::max(box.Size().z, 1e-4f));
            }
        }
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        stats_.drawCalls++;
        stats_.instances += static_cast<int>(b.count);
        // Draw calls and instances are counted in every pass, shadows included, but triangles only
        // in the visible ones: 36 indices drawn 10 times add 120.
        if (!shadowPass) stats_.triangles += static_cast<std::int64_t>(mesh.indexCount / 3) * static_cast<std::int64_t>(b.count);
    }
    glBindVertexArray(0);
}

// Makes the shadow texture and framebuffer on first use, so low quality, which draws no shadow
// map, does not pay for them.
void SceneRenderer::EnsureShadowTarget() {
    if (shadowFramebuffer_) return;
    glGenTextures(1, &shadowDepth_);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a shadow sampler returns the outcome of the depth test instead of the
    // stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
    // Depth only: GLES 3.0 has glDrawBuffers, not glDrawBuffer.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::DrawShadowMap(const glm::mat4& lightViewProjection) {
    EnsureShadowTarget();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    // The map has its own size, so Draw sets the window's viewport again afterwards.
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Back faces into the map keep the lit faces free of self-shadowing acne.
    glCullFace(GL_FRONT);
    shadowProgram_.Use();
    glUniformMatrix4fv(shadowProgram_.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    DrawBatches(shadowProgram_, Pass::Shadow);
    // The passes that follow expect back faces to be the ones culled.
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

// Collects four floats per object, centre x and z and two widths, and draws them all as instances
// of one quad. Draw calls this after the opaque passes, so the discs blend over the finished
// ground.
void SceneRenderer::DrawContactShadows(const SceneFrame& frame, const glm::mat4& viewProjection) {
    std::vector<float>& blobs = blobs_;  // kept: its room is reused every frame
    blobs.clear();
    for (const MeshDraw& d : frame.meshes) {
        if (d.transparent) continue;
        Vec3 size = d.mesh->bounds.Size() * Vec3(glm::length(Vec3(d.world[0])), 1.0f, glm::length(Vec3(d.world[2])));
        // The ground itself and flat things cast nothing worth a disc.
        if (size.x > 12.0f || size.z > 12.0f || size.y < 0.25f) continue;
        Vec3 centre = Vec3(d.world * glm::vec4(d.mesh->bounds.Center(), 1.0f));
        // An object 2 high with its centre at y = 3 has its underside at 2, above the limit, and
        // gets no disc.
        if (centre.y - size.y * 0.5f > 1.5f) continue;  // things in the air
        // The widths grow with the object and never shrink to nothing: a footprint of 2 by 1 gives
        // 1.3 by 0.7.
        blobs.insert(blobs.end(), {centre.x, centre.z, size.x * 0.6f + 0.1f, size.z * 0.6f + 0.1f});
    }
    // Returning here leaves the GL state untouched, and it comes before any draw call is counted.
    if (blobs.empty()) return;
    glBindVertexArray(blobVao_);
    glBindBuffer(GL_ARRAY_BUFFER, blobInstances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobs.size() * sizeof(float)), blobs.data(), GL_STREAM_DRAW);
    blobProgram_.Use();
    glUniformMatrix4fv(blobProgram_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1f(blobProgram_.Uniform("uGroundY"), 0.03f);
    glUniform1f(blobProgram_.Uniform("uStrength"), 0.35f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without depth writes, overlapping discs blend and do not cut into each other or into what is
    // drawn later.
    glDepthMask(GL_FALSE);
    // The quad's corners wind so that it faces down, and culling back faces would drop it when
    // seen from above.
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(blobs.size() / 4));
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    stats_.drawCalls++;
}

// Soft puffs back to front over the world (each covers what lies behind it), then the glows added on
// top; neither writes depth, so they never hide one another's edges.
void SceneRenderer::DrawPuffs(const SceneFrame& frame, const glm::mat4& viewProjection) {
    // Holds indices into the frame's particles, so sorting does not move the particles themselves.
    puffOrder_.clear();
    for (std::size_t i = 0; i < frame.particles.size(); ++i)
        if (frame.particles[i].look != ParticleLook::Solid) puffOrder_.push_back(i);
    if (puffOrder_.empty()) return;
    auto depth = [&](std::size_t i) { return (frame.view * glm::vec4(frame.particles[i].position, 1.0f)).z; };
    // Soft ones first, farthest (most negative view z) first; the glows after them; otherwise in the
    // frame's order (a plain sort with that last rule orders as a stable one, without its buffer).
    std::sort(puffOrder_.begin(), puffOrder_.end(), [&](std::size_t a, std::size_t b) {
        const bool ga = frame.particles[a].look == ParticleLook::Glow;
        const bool gb = frame.particles[b].look == ParticleLook::Glow;
        if (ga != gb) return gb;
        if (!ga) {
            const float da = depth(a), db = depth(b);
            if (da != db) return da < db;
        }
        return a < b;
    });
    puffs_.clear();
    // The sort put the soft puffs first, so their number is also the index of the first glow in
    // the buffer.
    std::size_t soft = 0;
    for (std::size_t i : puffOrder_) {
        const ParticleDraw& p = frame.particles[i];
        if (p.look == ParticleLook::Soft) ++soft;
        puffs_.insert(puffs_.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g, p.color.b,
                                     std::clamp(p.color.a, 0.0f, 1.0f)});
    }
    // The first two columns of the inverse view are the camera's right and up axes in world space.
    // Quads spread along them face the camera wherever it looks.
    const glm::mat4 inverseView = glm::inverse(frame.view);
    const Vec3 right = glm::normalize(Vec3(inverseView[0])), up = glm::normalize(Vec3(inverseView[1]));
    glBindVertexArray(puffVao_);
    glBindBuffer(GL_ARRAY_BUFFER, puffInstances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(puffs_.size() * sizeof(float)), puffs_.data(),
                 GL_STREAM_DRAW);
    puffProgram_.Use();
    glUniformMatrix4fv(puffProgram_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(puffProgram_.Uniform("uCameraRight"), right.x, right.y, right.z);
    glUniform3f(puffProgram_.Uniform("uCameraUp"), up.x, up.y, up.z);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const GLint core = puffProgram_.Uniform("uCore");
    const auto all = static_cast<GLint>(puffOrder_.size());
    // Blending by alpha lets a near puff cover a far one, which is why this group had to be sorted
    // by depth.
    if (soft) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(core, 0.0f);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(soft));
        stats_.drawCalls++;
    }
    if (all > static_cast<GLint>(soft)) {
        // The glows' instances follow the puffs' in the buffer.
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(soft * 8 * sizeof(float)));
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>((soft * 8 + 4) * sizeof(float)));
        // Additive blending gives the same sum in any order, so the glows needed no depth sort.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glUniform1f(core, 1.0f);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(all) - static_cast<GLsizei>(soft));
        stats_.drawCalls++;
        // The vertex array remembers the shifted pointers, so they go back to the start of the
        // buffer; otherwise the next frame's soft puffs would begin in the wrong place.
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    }
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// Uniforms belong to a program, so Draw calls this once for each of the two mesh programs. It
// leaves the given program in use.
void SceneRenderer::SetMeshUniforms(const GlProgram& program, const RenderLook& look, const SceneFrame& frame,
                                    const glm::mat4& viewProjection, const glm::mat4& lightViewProjection,
                                    float focusDepth, bool shadowMap) {
    // The direction must not be zero, because a zero vector has no unit length to scale to.
    const Vec3 sunTravel = glm::normalize(look.sunDirection);
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(program.Uniform("uView"), 1, GL_FALSE, glm::value_ptr(frame.view));
    glUniformMatrix4fv(program.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    // The look gives the way the light travels, while the shader is handed the way back to the
    // sun.
    Vec3 towardsSun = -sunTravel;
    glUniform3f(program.Uniform("uSunDirection"), towardsSun.x, towardsSun.y, towardsSun.z);
    glUniform3f(program.Uniform("uSunColor"), look.sunColor.r * look.sunStrength, look.sunColor.g * look.sunStrength,
                look.sunColor.b * look.sunStrength);
    glUniform3f(program.Uniform("uAmbient"), look.ambientColor.r, look.ambientColor.g, look.ambientColor.b);
    glUniform3f(program.Uniform("uGroundBounce"), look.groundBounce.r, look.groundBounce.g, look.groundBounce.b);
    glUniform1f(program.Uniform("uShadowStrength"), std::clamp(look.shadowStrength, 0.0f, 1.0f));
    glUniform3f(program.Uniform("uHazeColor"), look.hazeColor.r, look.hazeColor.g, look.hazeColor.b);
    glUniform2f(program.Uniform("uHazeRange"), focusDepth + look.hazeStart, focusDepth + std::max(look.hazeEnd, look.hazeStart + 1.0f));
    glUniform1f(program.Uniform("uHazeAmount"), std::clamp(look.hazeAmount, 0.0f, 1.0f));
    glUniform1i(program.Uniform("uShadowMode"), shadowMap ? 1 : 0);
    glUniform1i(program.Uniform("uTexture"), 0);
    // Both samplers start out on unit 0, and GL refuses to draw when samplers of different types
    // share a unit. The shadow sampler therefore gets its own unit even when no map is drawn.
    glUniform1i(program.Uniform("uShadowMap"), 1);
    glUniform1f(program.Uniform("uShadowTexel"), 1.0f / static_cast<float>(shadowSize_));
}

// Draws into whatever framebuffer is bound, at the given size in pixels. A null look means the
// default one. Statistics start from zero on each call, so they describe a single frame.
void SceneRenderer::Draw(const SceneFrame& frame, const RenderLook* lookOrNull, int width, int height) {
    static const RenderLook kDefaultLook;
    const RenderLook& look = lookOrNull ? *lookOrNull : kDefaultLook;
    stats_ = {};
    glViewport(0, 0, width, height);
    glClearColor(look.skyColor.r, look.skyColor.g, look.skyColor.b, 1.0f);
    // Clearing depth has an effect only while depth writes are on, which is one reason the blended
    // passes switch them back on. Without a camera the frame ends here as plain sky.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!frame.camera) return;

    BuildBatches(frame);
    const glm::mat4 viewProjection = frame.projection * frame.view;
    const Camera& camera = *frame.camera;
    const Vec2 screen = camera.ScreenSize();
    const Vec3 focus = GroundPointAt(camera, screen * 0.5f);
    const float focusDepth = (frame.view * glm::vec4(focus, 1.0f)).z;

    // The sun's view covers what the camera sees of the ground, with room for tall things.
    Vec3 sunTravel = glm::normalize(look.sunDirection);
    glm::mat4 lightViewProjection(1.0f);
    const bool shadowMap = quality_ == RenderQuality::High;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    auto start = std::chrono::steady_clock::now();
    if (shadowMap) {
        float radius = 0.0f;
        // The farthest of the four screen corners on the ground sets the radius. If it lies 16
        // from the focus, the margin makes 20, the sun's eye stands 60 back, and the depth range
        // of 1 to 120 puts the focus near its middle.
        for (Vec2 corner : {Vec2(0, 0), Vec2(screen.x, 0), Vec2(0, screen.y), Vec2(screen.x, screen.y)})
            radius = std::max(radius, glm::length(GroundPointAt(camera, corner) - focus));
        radius += 4.0f;
        // A nearly vertical sun would be parallel to the usual up axis, and lookAt could not build
        // a view from the two.
        Vec3 up = std::abs(sunTravel.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        glm::mat4 lightView = glm::lookAt(focus - sunTravel * (radius + 40.0f), focus, up);
        glm::mat4 lightProjection = glm::ortho(-radius, radius, -radius, radius, 1.0f, 2.0f * radius + 80.0f);
        lightViewProjection = lightProjection * lightView;
        DrawShadowMap(lightViewProjection);
        glViewport(0, 0, width, height);
        if (timing_) {
            // GL queues its work, so without waiting the clock would measure little more than the
            // calls. The wait stalls the frame and is made only while timing.
            glFinish();
            stats_.shadowMs = Ms(start);
            // Restarting the clock keeps the shadow pass out of sceneMs. Building the batches came
            // before the first start, so neither figure includes it.
            start = std::chrono::steady_clock::now();
        }
    }

    SetMeshUniforms(cutoutProgram_, look, frame, viewProjection, lightViewProjection, focusDepth, shadowMap);
    // The mesh program is set up second because the call leaves it in use, ready for the Solid
    // pass.
    SetMeshUniforms(meshProgram_, look, frame, viewProjection, lightViewProjection, focusDepth, shadowMap);
    // The map goes on unit 1, as uShadowMap says. Unit 0 is made active again for the textures
    // that DrawBatches binds.
    if (shadowMap) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowDepth_);
        glActiveTexture(GL_TEXTURE0);
    }
    DrawBatches(meshProgram_, Pass::Solid);
    cutoutProgram_.Use();
    DrawBatches(cutoutProgram_, Pass::Cutout);
    // The discs replace the shadow map and are not added to it.
    if (!shadowMap) DrawContactShadows(frame, viewProjection);

    // Fading things (footprints) over the opaque world, without writing depth.
    cutoutProgram_.Use();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(cutoutProgram_, Pass::Transparent);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // The puffs come last because they write no depth: anything solid drawn after them would paint
    // over them.
    DrawPuffs(frame, viewProjection);
    // Culling and the depth test are left off on return, so whatever is drawn next lands on top of
    // the scene.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    if (timing_) {
        glFinish();
        stats_.sceneMs = Ms(start);
    }
}

}  // namespace hl::gl
