// The camp as a person sees it: the real scenes drawn through the renderer into an offscreen
// context, checked by what the pixels show. Each picture is also written to the build folder
// (screenshots/) for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/GameSession.h"
#include "app/GameView.h"
#include "app/gl/Screenshot.h"
#include "engine/store/SaveDirectory.h"
#include "tests/window/OffscreenGl.h"

namespace hl::app {
namespace {

constexpr int kWidth = 270;  // a quarter of the phone's pixels: software GL is slow
constexpr int kHeight = 480;

struct Rgb {
    int r, g, b;
    int Luma() const { return (r * 3 + g * 6 + b) / 10; }
};

Rgb At(const gl::Pixels& p, int x, int y) {
    const std::uint8_t* px = p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
    return {px[0], px[1], px[2]};
}

// The colour most pixels have: the ground, in a camp seen from above.
int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The commonest colour (in steps of 8), leaving out every pixel within `apart` of `besides`.
Rgb Commonest(const gl::Pixels& p, const Rgb* besides = nullptr, int apart = 0) {
    std::map<int, int> counts;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        if (besides && Distance({p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]}, *besides) <= apart) continue;
        counts[(p.rgba[i] >> 3) << 10 | (p.rgba[i + 1] >> 3) << 5 | (p.rgba[i + 2] >> 3)]++;
    }
    auto best = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; });
    int k = best->first;
    return {((k >> 10) & 31) << 3, ((k >> 5) & 31) << 3, (k & 31) << 3};
}

class CampDrawing : public ::testing::Test {
protected:
    void SetUp() override { window_ = test::OpenOffscreenGl(kWidth, kHeight); }

    // Runs the biome's camp for `seconds` at the fixed step, draws it twice (the first uploads)
    // and reads the frame.
    gl::Pixels Draw(const std::string& biome, double seconds, gl::RenderQuality quality, gl::SceneStats* stats = nullptr) {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("hl_camp_drawing_" + biome + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        SessionConfig config;
        config.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
        config.saveDir = SaveDirectory::Prepare(dir);
        config.scenePath = SceneForBiome(biome);
        gl::Pixels pixels;
        {
            GameSession session(config);
            session.LoadScene();
            GameView view(session, quality);
            const auto frames = static_cast<int>(seconds * 60);
            for (int f = 0; f < frames; ++f) {
                view.FitTo({kWidth, kHeight});
                session.Step(1.0f / 60);
            }
            view.Draw(kWidth, kHeight);
            view.Draw(kWidth, kHeight);
            pixels = gl::ReadFramebuffer(kWidth, kHeight);
            if (stats) *stats = view.Stats().scene;
            session.Quit();
        }
        std::filesystem::remove_all(dir);
        const auto shots = std::filesystem::path(HEARTHLINE_TEST_OUTPUT_DIR) / "screenshots";
        std::filesystem::create_directories(shots);
        gl::WritePng(shots / (biome + (quality == gl::RenderQuality::High ? "_high" : "_low") + ".png"), pixels);
        return pixels;
    }

    std::unique_ptr<sdl::GlWindow> window_;
};

TEST_F(CampDrawing, TheCampAtTheLevelStartShowsGroundObjectsAndTheirShadows) {
    gl::SceneStats stats;
    gl::Pixels p = Draw("winter", 13.0, gl::RenderQuality::High, &stats);
    Rgb ground = Commonest(p);
    // Snow: light and a little blue.
    EXPECT_GT(ground.Luma(), 200) << ground.r << "," << ground.g << "," << ground.b;
    EXPECT_GE(ground.b, ground.r);
    // The snow lies in two tones: the open snow and its wind-swept patches.
    Rgb patches = Commonest(p, &ground, 30);
    int darker = 0, different = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Rgb c = At(p, x, y);
            if (c.Luma() < ground.Luma() - 60) darker++;
            if (Distance(c, ground) > 30 && Distance(c, patches) > 30) different++;
        }
    // The hearth, the train, the survivors, what lies on the snow and the shadows they cast cover
    // part of the frame, not most of it.
    EXPECT_GT(different, kWidth * kHeight / 100);
    EXPECT_LT(different, kWidth * kHeight / 2);
    EXPECT_GT(darker, 50);
    EXPECT_GT(stats.drawCalls, 5);
    EXPECT_GT(stats.instances, stats.drawCalls) << "repeated meshes are drawn in one call";
}

TEST_F(CampDrawing, EachBiomeHasItsOwnGroundAndSky) {
    Rgb winter = Commonest(Draw("winter", 1.0, gl::RenderQuality::Low));
    Rgb western = Commonest(Draw("western", 1.0, gl::RenderQuality::Low));
    Rgb grass = Commonest(Draw("grass", 1.0, gl::RenderQuality::Low));
    auto distance = Distance;
    EXPECT_GT(distance(winter, western), 40);
    EXPECT_GT(distance(winter, grass), 40);
    EXPECT_GT(distance(western, grass), 40);
    EXPECT_GT(western.r, western.b) << "a warm, dry ground";
    EXPECT_GT(grass.g, grass.r) << "a green ground";
}

// A start shows its loading screen at once: the first frame is the interface alone, and the world
// is drawn under it only once its textures are made, without showing through.
TEST_F(CampDrawing, TheLoadingScreenComesFirstAndTheWorldIsDrawnUnderItUnseen) {
    const auto dir = std::filesystem::temp_directory_path() / ("hl_camp_loading_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    SessionConfig config;
    config.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
    config.saveDir = SaveDirectory::Prepare(dir);
    config.scenePath = SceneForBiome("winter");
    {
        GameSession session(config);
        session.LoadScene();
        GameView view(session, gl::RenderQuality::Low);
        view.FitTo({kWidth, kHeight});
        session.Step(1.0f / 60);
        view.Draw(kWidth, kHeight);
        EXPECT_FALSE(view.DrewWorld());
        EXPECT_GT(view.UiQuads(), 0u);
        const gl::Pixels loading = gl::ReadFramebuffer(kWidth, kHeight);
        EXPECT_GT(Commonest(loading).Luma(), 150) << "the loading screen's light background";
        // The textures are made on a thread meanwhile; the screen stays as it is.
        bool drewWorld = false;
        for (int i = 0; i < 600 && !drewWorld; ++i) {
            view.Draw(kWidth, kHeight);
            drewWorld = view.DrewWorld();
            if (!drewWorld) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(drewWorld) << "the world is drawn under the cover once its textures are made";
        EXPECT_GT(view.Stats().scene.drawCalls, 5);
        EXPECT_EQ(gl::ReadFramebuffer(kWidth, kHeight).rgba, loading.rgba) << "nothing of it shows through";
        session.Quit();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hl::app
