#pragma once
// The world as the main camera shows it, for --dump-world and the framing tests: every drawn mesh
// and every live particle effect, farthest from the camera first (so a later line lies over an
// earlier one), with what it is to the player, its mesh, where it stands and the rectangle it
// covers on the 1080x1920 reference screen (the same pixels as --dump-ui).
//
// Kinds: a survivor; a building (a standing level, a warehouse's stock); a site (a building's
// basement, waiting to be built); a node (a tree, rock, bush or vein worked for a resource, and an
// animal's meat and hide); an animal (a boar, the beast); an effect (a particle system's live
// particles); a decoration (everything else: the ground, hills, the train, footprints).
// Read-only: nothing in the scene changes.
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace hl {
class GameObject;
class MeshLibrary;
class Scene;
}  // namespace hl

namespace hl::app {

struct WorldDumpItem {
    std::string path;                    // scene path of the drawn object
    std::string kind;                    // survivor, building, site, node, animal, effect, decoration
    std::string mesh;                    // the mesh's name; "particles" for an effect
    Vec3 position{0, 0, 0};              // world position of the object
    Vec2 min{0, 0};                      // reference pixels, top-left of the rectangle its bounds cover
    Vec2 max{0, 0};                      // bottom-right
    float depth = 0;                     // distance in front of the camera, world units
    const GameObject* object = nullptr;  // the drawn object, valid while the scene keeps it
};

// Empty when the scene has no camera.
std::vector<WorldDumpItem> DumpWorld(const Scene& scene, const MeshLibrary& meshes);
std::string WorldDumpLine(const WorldDumpItem& item);
void PrintWorld(const Scene& scene, const MeshLibrary& meshes, std::ostream& out);

}  // namespace hl::app
