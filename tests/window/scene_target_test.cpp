// The scene's own target stretched onto the window: a checkerboard drawn at a share of the window
// and read back from framebuffer 0.
#include <gtest/gtest.h>

#include <set>

#include "app/gl/GlApi.h"
#include "app/gl/SceneTarget.h"
#include "app/gl/Screenshot.h"
#include "tests/window/OffscreenGl.h"

namespace hl::gl {
namespace {

// Fills the bound target with one-pixel black and white squares (scissored clears: no shader).
void Checkerboard(int width, int height) {
    glEnable(GL_SCISSOR_TEST);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            glScissor(x, y, 1, 1);
            const float v = (x + y) % 2 == 0 ? 1.0f : 0.0f;
            glClearColor(v, v, v, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    glDisable(GL_SCISSOR_TEST);
}

// The distinct red values the window shows.
std::set<int> Shades(const Pixels& p) {
    std::set<int> shades;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) shades.insert(p.rgba[i]);
    return shades;
}

TEST(SceneTarget, AWholeMultipleOfTheSceneGetsWholeBlocksAndAnyOtherShareIsBlended) {
    constexpr int kWindowW = 72, kWindowH = 96;
    auto window = test::OpenOffscreenGl(kWindowW, kWindowH);
    SceneTarget target;
    struct Case {
        int sceneW, sceneH;
        bool whole;
    };
    for (const Case c : {Case{24, 32, true}, Case{36, 48, true}, Case{48, 64, false}}) {
        SCOPED_TRACE(std::to_string(c.sceneW) + "x" + std::to_string(c.sceneH));
        target.Begin(c.sceneW, c.sceneH);
        Checkerboard(c.sceneW, c.sceneH);
        target.Present(kWindowW, kWindowH);
        const Pixels p = ReadFramebuffer(kWindowW, kWindowH);
        if (c.whole) {
            EXPECT_EQ(Shades(p), (std::set<int>{0, 255}));
            // Each scene pixel covers its own block of the window, none spills into the next.
            const int block = kWindowW / c.sceneW;
            auto red = [&](int x, int y) { return p.rgba[(static_cast<std::size_t>(y) * kWindowW + x) * 4]; };
            EXPECT_NE(red(0, 0), red(block, 0));
            EXPECT_NE(red(0, 0), red(0, block));
            for (int y = 0; y < kWindowH; ++y)
                for (int x = 0; x < kWindowW; ++x)
                    ASSERT_EQ(red(x, y), red(x - x % block, y - y % block)) << x << "," << y;
        } else {
            EXPECT_GT(Shades(p).size(), 2u) << "a share of 2/3 is filtered, not stepped";
        }
    }
}

}  // namespace
}  // namespace hl::gl
