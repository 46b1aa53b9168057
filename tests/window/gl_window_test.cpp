// The window's GL context and the frame read back from it.
#include <gtest/gtest.h>

#include "app/gl/GlApi.h"
#include "app/gl/GlShader.h"
#include "app/gl/Screenshot.h"
#include "tests/window/OffscreenGl.h"

namespace hl {
namespace {

TEST(GlWindow, ClearsAndReadsTheFrameBackTopRowFirst) {
    // Held to the end of the test, because the GL calls below need its context.
    auto window = test::OpenOffscreenGl(64, 32);
    Vec2 size = window->DrawableSize();
    ASSERT_EQ(size.x, 64);
    ASSERT_EQ(size.y, 32);
    glViewport(0, 0, 64, 32);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The top half green: scissor in GL's bottom-up rows.
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom, so y = 16 with height 16 covers rows 16 to 31, the upper
    // half of the 32.
    glScissor(0, 16, 64, 16);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    gl::Pixels p = gl::ReadFramebuffer(64, 32);
    ASSERT_EQ(p.rgba.size(), 64u * 32u * 4u);
    EXPECT_EQ(p.rgba[1], 255) << "top row is green";
    EXPECT_EQ(p.rgba[0], 0);
    // Row 31 is the last one: 31 * 64 pixels * 4 bytes puts its first red byte at 7936.
    std::size_t bottom = (31u * 64u) * 4u;
    EXPECT_EQ(p.rgba[bottom], 255) << "bottom row is red";
    EXPECT_EQ(p.rgba[bottom + 1], 0);
}

TEST(GlShader, CompilesOneSourceAndReportsTheFaultOfABadOne) {
    auto window = test::OpenOffscreenGl(16, 16);
    const char* vs = "layout(location = 0) in vec2 aPos;\nvoid main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
    const char* fs = "out vec4 outColor;\nvoid main() { outColor = vec4(1.0); }\n";
    gl::GlProgram program("flat", vs, fs);
    EXPECT_NE(program.id(), 0u);
    try {
        // The vertex source is the good one from above, so the error has to name the program and
        // the fragment stage.
        gl::GlProgram broken("broken", vs, "void main() { outColor = undefinedThing; }\n");
        FAIL() << "a shader that does not compile must throw";
    } catch (const gl::GlError& e) {
        EXPECT_NE(std::string(e.what()).find("broken (fragment)"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace hl
