// The mesh builder: each primitive comes out with the vertex and index counts of its faces, flat
// unit normals pointing out of the part, a winding that agrees with those normals (and with the
// camera's idea of a front face), a closed surface of the right volume, and the right bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshBuilder.h"
#include "tests/engine/render/MeshFiles.h"

namespace hl::test {
namespace {

// One mesh per primitive, each a single part placed, turned and stretched away from the origin.
constexpr const char* kSample = R"(
  { "name": "crate", "parts": [ { "shape": "box", "position": [1, 2, 3], "rotation": [0, 90, 0],
                                  "scale": [2, 1, 3], "color": [0.6, 0.4, 0.2, 1] } ] },
  { "name": "log", "parts": [ { "shape": "cylinder", "segments": 6, "position": [0, 1, 0],
                                "rotation": [0, 0, 90], "scale": [0.5, 4, 0.5], "color": [0.5, 0.3, 0.2, 1] } ] },
  { "name": "spire", "parts": [ { "shape": "cone", "segments": 5, "position": [-2, 1.5, 0], "scale": [2, 3, 2],
                                  "color": [0.2, 0.5, 0.3, 1] } ] },
  { "name": "boulder", "parts": [ { "shape": "sphere", "rings": 4, "segments": 6, "position": [0, 0.5, 4],
                                    "rotation": [10, 20, 30], "scale": [1.5, 1, 1.2], "color": [0.6, 0.6, 0.65, 1] } ] },
  { "name": "plank", "parts": [ { "shape": "extrusion", "outline": [[0, 0], [0, 1], [2, 1], [2, 0]], "height": 0.25,
                                  "position": [0, 0.125, 0], "color": [0.7, 0.5, 0.3, 1] } ] },
  { "name": "mirrored", "parts": [ { "shape": "box", "position": [0, 0.5, 0], "scale": [-1, 1, 2],
                                     "color": [1, 1, 1, 1] } ] }
)";

struct Shape {
    const char* name;
    std::size_t vertices;
    std::size_t indices;
    Vec3 centre;    // the part's position: inside the part, which is convex
    double volume;  // of the closed surface the triangles make
};

double PrismVolume(int sides, double radius, double height) {
    return 0.5 * sides * radius * radius * std::sin(2 * std::numbers::pi / sides) * height;
}

const Shape kShapes[] = {
    // Box: 6 quads. Cylinder of n: n side quads and two n-gon caps (n - 2 triangles each).
    {"crate", 24, 36, {1, 2, 3}, 2.0 * 1.0 * 3.0},
    {"log", 6 * 6, 12 * 6 - 12, {0, 1, 0}, PrismVolume(6, 0.25, 4)},
    // Cone of n: n side triangles and an n-gon base. Sphere of r rings: two fans of n triangles at
    // the poles, n quads in each of the r - 2 bands between.
    {"spire", 4 * 5, 6 * 5 - 6, {-2, 1.5, 0}, PrismVolume(5, 1, 3) / 3},
    {"boulder", 6 * 6 + 4 * 6 * 2, 6 * 6 + 6 * 6 * 2, {0, 0.5, 4}, -1},
    // Extrusion of k points: k side quads and two k-gon caps.
    {"plank", 6 * 4, 6 * 4 + 6 * 2, {1, 0.125, 0.5}, 2.0 * 1.0 * 0.25},
    {"mirrored", 24, 36, {0, 0.5, 0}, 2.0},
};

class MeshBuilderSample : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        files = new MeshFiles;
        files->WriteFamily("meshes/sample.json", kSample);
        library = new MeshLibrary(files->Load());
    }
    static void TearDownTestSuite() {
        delete library;
        delete files;
    }
    static const BuiltMesh& Mesh(const char* name) {
        const BuiltMesh* mesh = library->Find(name);
        if (!mesh) throw std::runtime_error(std::string("no mesh ") + name);
        return *mesh;
    }
    static inline MeshFiles* files = nullptr;
    static inline MeshLibrary* library = nullptr;
};

TEST_F(MeshBuilderSample, EachPrimitiveHasTheVerticesAndIndicesOfItsFaces) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const BuiltMesh& m = Mesh(s.name);
        EXPECT_EQ(m.vertices.size(), s.vertices);
        EXPECT_EQ(m.indices.size(), s.indices);
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    }
}

TEST_F(MeshBuilderSample, EveryTriangleIsFlatWithAUnitNormalPointingOutOfItsPart) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const BuiltMesh& m = Mesh(s.name);
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex& a = m.vertices[m.indices[t]];
            const MeshVertex& b = m.vertices[m.indices[t + 1]];
            const MeshVertex& c = m.vertices[m.indices[t + 2]];
            EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-5f);
            // Flat: the three corners carry one normal, and the winding gives that same normal.
            EXPECT_EQ(a.normal, b.normal);
            EXPECT_EQ(a.normal, c.normal);
            const Vec3 wound = glm::normalize(TriangleNormal(a.position, b.position, c.position));
            EXPECT_GT(glm::dot(wound, a.normal), 0.9999f) << "triangle " << t / 3;
            const Vec3 middle = (a.position + b.position + c.position) / 3.0f;
            EXPECT_GT(glm::dot(a.normal, middle - s.centre), 0.0f) << "triangle " << t / 3 << " faces inwards";
        }
    }
}

// Over a closed surface wound as the builder says, the signed volumes of the triangles add up to
// the enclosed volume: a hole, a flipped face or a missing cap shows at once.
TEST_F(MeshBuilderSample, TheTrianglesCloseASurfaceOfThePartsVolume) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const BuiltMesh& m = Mesh(s.name);
        double volume = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::dvec3 a(m.vertices[m.indices[t]].position), b(m.vertices[m.indices[t + 1]].position),
                c(m.vertices[m.indices[t + 2]].position);
            volume += glm::dot(a, glm::cross(c, b)) / 6.0;
        }
        if (s.volume > 0) {
            EXPECT_NEAR(volume, s.volume, 1e-4 * s.volume);
        } else {
            // A low-poly sphere lies inside the round one it approximates, and is most of it.
            const double ellipsoid = 4.0 / 3.0 * std::numbers::pi * 0.75 * 0.5 * 0.6;
            EXPECT_GT(volume, 0.5 * ellipsoid);
            EXPECT_LT(volume, ellipsoid);
        }
    }
}

TEST_F(MeshBuilderSample, BoundsHoldThePlacedTurnedAndStretchedPart) {
    struct Case {
        const char* name;
        Vec3 min, max;
    };
    const Case cases[] = {
        // Turned a quarter about y, the crate's 2 x 3 footprint lies 3 along x and 2 along z.
        {"crate", {-0.5f, 1.5f, 2.0f}, {2.5f, 2.5f, 4.0f}},
        // Rolled onto its side, the log's length of 4 runs along x.
        {"log", {-2.0f, 1.0f - 0.25f, -0.25f * std::sin(std::numbers::pi_v<float> / 3)}, {2.0f, 1.0f + 0.25f, 0.25f * std::sin(std::numbers::pi_v<float> / 3)}},
        {"plank", {0, 0, 0}, {2, 0.25f, 1}},
        {"mirrored", {-0.5f, 0, -1}, {0.5f, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshBounds& b = Mesh(c.name).bounds;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.min[i], c.min[i], 1e-5f) << "axis " << i;
            EXPECT_NEAR(b.max[i], c.max[i], 1e-5f) << "axis " << i;
        }
    }
}

TEST_F(MeshBuilderSample, APartsColourIsOnEachOfItsVertices) {
    for (const MeshVertex& v : Mesh("spire").vertices) EXPECT_EQ(v.color, (Color{0.2f, 0.5f, 0.3f, 1}));
}

// The renderer keeps OpenGL's counter-clockwise front faces; through the engine's own camera
// matrices, every face turned towards the camera must come out counter-clockwise on the screen.
TEST_F(MeshBuilderSample, FacesTowardsTheCameraAreCounterClockwiseOnItsScreen) {
    Scene scene;
    GameObject* eye = scene.CreateObject("Camera");
    Camera* camera = eye->AddComponent<Camera>();
    camera->SetScreenSize({540, 960});
    eye->transform().SetPosition({3, 12, -10});
    eye->transform().SetEulerAngles({40, -15, 0});
    const glm::mat4 clip = camera->ProjectionMatrix() * camera->ViewMatrix();
    const Vec3 looking = eye->transform().Rotation() * kForward;
    for (const char* name : {"crate", "boulder", "plank", "mirrored"}) {
        SCOPED_TRACE(name);
        const BuiltMesh& m = Mesh(name);
        int towards = 0, away = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex& a = m.vertices[m.indices[t]];
            float facing = glm::dot(a.normal, looking);
            if (std::abs(facing) < 1e-3f) continue;  // seen edge-on
            Vec2 p[3];
            for (int k = 0; k < 3; ++k) {
                Vec4 q = clip * Vec4(m.vertices[m.indices[t + k]].position, 1.0f);
                p[k] = Vec2(q) / q.w;
            }
            float turn = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
            if (facing < 0) {
                ++towards;
                EXPECT_GT(turn, 0.0f) << "triangle " << t / 3 << " faces the camera but is clockwise";
            } else {
                ++away;
                EXPECT_LT(turn, 0.0f) << "triangle " << t / 3 << " faces away but is counter-clockwise";
            }
        }
        EXPECT_GT(towards, 0);
        EXPECT_GT(away, 0);
    }
}

}  // namespace
}  // namespace hl::test
