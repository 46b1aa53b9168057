#pragma once
// SceneDrawList: what a frame shows, read off the scene the engine already holds, so the window's
// renderer draws the same world the game runs and keeps no second description of it.
//
// Collect() walks the drawn renderers (active, enabled, visible) and the live particles and
// answers one list per frame: each mesh with its world matrix, material colour and texture, and
// for a posed figure its bone matrices. Nothing in the scene changes. A renderer naming a mesh the
// library lacks is skipped and reported once (the content tests keep the shipped data free of
// them).
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshBuilder.h"

namespace hl {

class Camera;
class GameObject;
class MeshLibrary;
class Renderer;
class Scene;
class SkinnedMesh;

// Poses figures for the frame: bone matrices of a SkinnedMesh and the extra matrix for objects
// that hang on a bone (a tool in the hand). The renderer owns one; without it figures stand in
// their rest pose.
class FigurePosing {
public:
    virtual ~FigurePosing() = default;
    virtual void Begin(const Scene& scene) = 0;
    // Bone matrices in mesh space (index 0 the root); empty for an unrigged mesh.
    virtual std::span<const glm::mat4> Bones(const SkinnedMesh& renderer, const BuiltMesh& mesh) = 0;
    // The world-space matrix to put before `object`'s world matrix when it hangs on a posed bone;
    // null when it does not.
    virtual const glm::mat4* AttachmentOf(const GameObject& object) = 0;
};

struct MeshDraw {
    const BuiltMesh* mesh = nullptr;
    std::string_view meshName;
    glm::mat4 world{1.0f};
    Color color{1, 1, 1, 1};     // the material's; white without one
    std::string_view texture;    // the material's main texture, empty for none
    std::span<const glm::mat4> bones;  // posed figure, else empty
    bool transparent = false;    // alpha below one: drawn after the opaque meshes, without shadow
};

struct ParticleDraw {
    Vec3 position{0, 0, 0};
    float size = 0.1f;
    Color color{1, 1, 1, 1};
};

struct SceneFrame {
    const Camera* camera = nullptr;  // null: nothing to see
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    Color clearColor{0.2f, 0.25f, 0.3f, 1.0f};
    std::vector<MeshDraw> meshes;  // opaque first, in scene order, then transparent ones
    std::vector<ParticleDraw> particles;
    MeshBounds opaqueBounds;       // world box of every opaque mesh (for the light's view)
};

class SceneDrawList {
public:
    explicit SceneDrawList(const MeshLibrary& meshes, FigurePosing* posing = nullptr)
        : meshes_(meshes), posing_(posing) {}

    const SceneFrame& Collect(const Scene& scene);
    const SceneFrame& Frame() const { return frame_; }
    // Names asked for that no mesh has, in the order they were first met.
    const std::vector<std::string>& MissingMeshes() const { return missingOrder_; }

private:
    void Add(const Renderer& renderer, std::string_view meshName, const SkinnedMesh* figure);

    const MeshLibrary& meshes_;
    FigurePosing* posing_;
    SceneFrame frame_;
    std::vector<MeshDraw> transparent_;
    std::set<std::string, std::less<>> missing_;
    std::vector<std::string> missingOrder_;
};

}  // namespace hl
