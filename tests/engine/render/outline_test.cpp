// Extrusion outlines: a simple polygon, convex or not and in either turn, is filled exactly by
// its triangles; one that crosses itself is refused with the edges that cross.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Outline.h"

namespace hl::test {
namespace {

float TriangleDoubleArea(const Vec2& a, const Vec2& b, const Vec2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

TEST(Outline, TrianglesFillASimplePolygonInItsOwnTurn) {
    const struct {
        const char* what;
        std::vector<Vec2> outline;
    } cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"square turned the other way", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        {"house gable, points on a line", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}}},
        {"arrow, a reflex corner", {{0, 0}, {2, 1}, {0, 2}, {0.5f, 1}}},
        {"comb", {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OutlineProblem(c.outline), "");
        const std::vector<std::uint32_t> tris = TriangulateOutline(c.outline);
        ASSERT_EQ(tris.size(), (c.outline.size() - 2) * 3);
        const float whole = OutlineDoubleArea(c.outline);
        float sum = 0;
        for (std::size_t t = 0; t < tris.size(); t += 3) {
            float part = TriangleDoubleArea(c.outline[tris[t]], c.outline[tris[t + 1]], c.outline[tris[t + 2]]);
            EXPECT_GT(part * whole, 0.0f) << "triangle " << t / 3 << " turns against the outline";
            sum += part;
        }
        // Same sign per triangle and the same total: no overlap and no gap.
        EXPECT_NEAR(sum, whole, 1e-5f);
    }
}

TEST(Outline, ProblemsNameWhatIsWrong) {
    const struct {
        const char* what;
        std::vector<Vec2> outline;
        const char* problem;
    } cases[] = {
        {"two points", {{0, 0}, {1, 0}}, "has 2 points, an outline needs at least 3"},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, "edges 0 and 2 cross (the outline must not cross itself)"},
        {"a corner touching an edge", {{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 2}}, "edges 0 and 2 cross (the outline must not cross itself)"},
        {"a point repeated", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, "points 3 and 0 are the same"},
        {"all on a line", {{0, 0}, {1, 0}, {3, 0}}, "encloses no area"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OutlineProblem(c.outline), c.problem);
    }
    // Ear clipping finds no ear to start a bow tie with, so the builder never sees one half filled.
    EXPECT_TRUE(TriangulateOutline({{0, 0}, {1, 1}, {1, 0}, {0, 1}}).empty());
}

}  // namespace
}  // namespace hl::test
