#pragma once
// FigurePoser: the per-frame view of posed figures for a renderer. The renderer owns one, calls
// Begin() once per frame before drawing, then asks for each drawn renderer:
//   - PoseOf(renderer): the bone matrices of a rigged mesh (FigurePose.h), or null for a mesh
//     without bones, which draws as it is;
//   - AttachmentOf(object): for an object riding a figure's bone (the tool in the hand, the load
//     on the back), the matrix to put in front of its world matrix, so it follows the bone.
//
// Where the pose comes from: the Animator on the renderer's object or the nearest one above it
// (a survivor's sits on its root, the figure two levels down; the beast's sits on its body).
// Without one the figure stands at rest.
//
// Which objects ride a bone: the rig's "attachments" (poses.json) name objects by name; an object
// of that name among the figure object's siblings or children rides the bone, with everything
// below it. The nearest such ancestor wins.
//
// Answers are computed once per object per frame and kept until the next Begin(); the pointers
// returned stay valid until then. Drawing must not create or destroy objects (it does not: update
// and draw are separate passes). Entries stay from frame to frame, marked with the frame that
// filled them, so a steady camp allocates nothing; a renderer gone since is recomputed if its
// address comes back, and entries not asked for in a frame are dropped at the next Begin(). A
// dropped entry's storage is kept and given to the next new object, and room for a few hundred
// objects (their poses' bones included) is made with the poser, so a camp whose objects come and
// go (puffs, footprints, loads carried) allocates nothing on a frame. Main thread only.
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/FigurePose.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/Renderer.h"

namespace hl {

class FigurePoser {
public:
    // Both must outlive the poser.
    FigurePoser(const MeshLibrary& meshes, const FigurePoses& poses);

    // Forgets the last frame's answers.
    void Begin();

    // Bone matrices of the renderer's mesh (mesh space, one per BuiltMesh::bones entry), or null
    // when its mesh has no bones or the library does not know it.
    const std::vector<glm::mat4>* PoseOf(const Renderer& renderer);

    // For an object under an attachment of a posed figure: figureWorld * bone * inverse(figureWorld),
    // to pre-multiply the object's world matrix with. Empty when the object rides no bone.
    std::optional<glm::mat4> AttachmentOf(const GameObject& object);

private:
    struct Posed {
        std::uint64_t frame = 0;
        const BuiltMesh* mesh = nullptr;  // null: not posable
        const FigureRig* rig = nullptr;
        std::vector<glm::mat4> bones;
        bool placed = false;  // world and its inverse computed this frame
        glm::mat4 world{1.0f};
        glm::mat4 inverseWorld{1.0f};
    };
    struct Figure {
        std::uint64_t frame = 0;
        const Renderer* renderer = nullptr;  // null: no posable figure here
        const FigureRig* rig = nullptr;
    };
    struct Attachment {
        std::uint64_t frame = 0;
        std::optional<glm::mat4> matrix;
    };

    // Entries by object, their nodes reused for new objects once dropped.
    template <class Key, class Entry>
    class Entries {
    public:
        // The key's entry; a new one comes out of a dropped node when there is one, its frame 0.
        Entry& operator[](Key key);
        Entry* Find(Key key) {
            auto it = map_.find(key);
            return it == map_.end() ? nullptr : &it->second;
        }
        // Drops the entries not filled in `frame`, keeping their nodes.
        void Prune(std::uint64_t frame);
        // Sets `count` nodes aside, each readied by `prepare`, and room in the table for as many.
        template <class Prepare>
        void MakeRoom(std::size_t count, Prepare prepare);

    private:
        using Map = std::unordered_map<Key, Entry>;
        Map map_;
        std::vector<typename Map::node_type> spare_;
    };

    static constexpr std::size_t kRoomAhead = 512;
    static constexpr std::size_t kMostBones = 16;  // a rig's bones, as the shader takes them

    Posed& Pose(const Renderer& renderer);
    // The posable figure whose attachments an object directly below `parent` may be: the renderer
    // on `parent` itself or on one of its children.
    const Figure& FigureUnder(const GameObject& parent);
    std::optional<glm::mat4> ComputeAttachment(const GameObject& object);

    const MeshLibrary& meshes_;
    const FigurePoses& poses_;
    std::uint64_t frame_ = 1;  // entries start at 0: not filled yet
    Entries<const Renderer*, Posed> posed_;
    Entries<const GameObject*, Figure> figures_;
    Entries<const GameObject*, Attachment> attachments_;
};

// The mesh name a MeshRenderer or SkinnedMesh draws; empty for other renderers.
const std::string& RendererMeshName(const Renderer& renderer);

}  // namespace hl
