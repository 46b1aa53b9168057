// The opening as a new player watches it, frame by frame at 1/60 s from an empty save: which
// caption is up at each moment (read as --dump-ui lists it), the train turning into the wreck at
// the blast (read as --dump-world lists it), the blast's effects playing out to nothing, and the
// camera travelling from the crash to the camp's view without a jump, and the survivors the last
// caption names standing by the wreck while it is up.
//
// The shipped timeline: the loading bar fills for 2 s, the ride runs 5 s (the blast at 7 s), the
// wreck rolls 5 s (the opening ends at 12 s) and the level starts half a second later.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/UiDump.h"
#include "app/WorldDump.h"
#include "engine/camera/Camera.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/MeshLibrary.h"
#include "game/camera/CameraController.h"
#include "game/world/TrainController.h"
#include "tests/support/Frame.h"
#include "tests/support/FreshCamp.h"

namespace hl::app {
namespace {

class OpeningStory : public ::testing::Test {
protected:
    void SetUp() override {
        saveDir_ = test::FreshSaveFolder("hl_opening");
        session_ = test::OpenFreshCamp(saveDir_);
        meshes_ = std::make_unique<MeshLibrary>(MeshLibrary::Load(session_->assets()));
    }
    void TearDown() override {
        session_->Quit();
        session_.reset();
        std::filesystem::remove_all(saveDir_);
    }

    // Plays on until `seconds` from the start, noting the camera rig's position every frame.
    void PlayUntil(float seconds) {
        while (played_ + kFrame * 0.5f < seconds) {
            session_->Step(kFrame);
            played_ += kFrame;
            rigPath_.push_back(Rig().transform().Position());
        }
    }
    game::CameraController& Rig() { return *session_->scene().FindAll<game::CameraController>().front(); }
    game::TrainController& Train() { return *session_->scene().FindAll<game::TrainController>().front(); }

    // The caption's text as the interface dump shows it, or nothing when no caption is up.
    std::optional<std::string> Caption() {
        for (const std::string& line : DumpUi(session_->scene())) {
            if (line.rfind("UI/Intro/Container/Caption ", 0) != 0) continue;
            const auto at = line.find("text=\"");
            return at == std::string::npos ? std::string() : line.substr(at + 6, line.size() - at - 7);
        }
        return std::nullopt;
    }
    // The meshes drawn for the train (the ride's and the wreck's objects, not the people by it).
    std::vector<std::string> TrainMeshes() {
        std::vector<std::string> meshes;
        for (const WorldDumpItem& item : DumpWorld(session_->scene(), *meshes_))
            if (item.path.rfind("World/Train/", 0) == 0 && item.kind != "effect" && item.mesh != "rails" &&
                item.path.rfind("World/Train/Survivors/", 0) != 0)
                meshes.push_back(item.mesh);
        return meshes;
    }
    // The rectangles of the figures standing by the wreck, as drawn now.
    std::vector<WorldDumpItem> CrashSurvivors() {
        std::vector<WorldDumpItem> figures;
        for (const WorldDumpItem& item : DumpWorld(session_->scene(), *meshes_))
            if (item.path.rfind("World/Train/Survivors/", 0) == 0 && item.mesh == "survivor") figures.push_back(item);
        return figures;
    }
    // The caption's box as --dump-ui gives it: x, y, width, height in reference pixels.
    std::optional<Vec4> CaptionBox() {
        for (const std::string& line : DumpUi(session_->scene())) {
            if (line.rfind("UI/Intro/Container/Caption ", 0) != 0) continue;
            Vec4 r;
            if (std::sscanf(line.c_str(), "%*s rect=(%f,%f,%f,%f)", &r.x, &r.y, &r.z, &r.w) == 4) return r;
        }
        return std::nullopt;
    }
    int LiveBlastParticles() {
        int live = 0;
        for (const Ref<ParticleSystem>& effect : Train().explosionParticles)
            if (const ParticleSystem* system = effect.Get()) live += static_cast<int>(system->Particles().size());
        return live;
    }

    std::filesystem::path saveDir_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<MeshLibrary> meshes_;
    float played_ = 0.0f;
    std::vector<Vec3> rigPath_;
};

TEST_F(OpeningStory, EachCaptionIsUpOnlyWhileItsPartOfTheStoryHappens) {
    const std::string coming = "The train is coming...";
    const std::string blast = "A blast tears the train apart!";
    const std::string survived = "A few survived the crash.";
    struct Moment {
        float seconds;
        std::optional<std::string> caption;
    };
    const std::vector<Moment> timeline = {
        {1.0f, std::nullopt},  // still loading
        {2.6f, coming},
        {6.5f, coming},
        {6.9f, std::nullopt},  // it is gone before the blast
        {7.2f, std::nullopt},  // and the blast itself plays without words
        {7.6f, blast},
        {9.5f, blast},
        {10.0f, std::nullopt},  // a breath between
        {10.5f, survived},
        {12.3f, survived},
        {13.0f, std::nullopt},  // the camp's own panel has taken over
    };
    for (const Moment& m : timeline) {
        PlayUntil(m.seconds);
        EXPECT_EQ(Caption(), m.caption) << "at " << m.seconds << " s";
        // Nor does the banner break in: the first hearth a new camp is given is no news.
        for (const std::string& line : DumpUi(session_->scene()))
            EXPECT_EQ(line.find("is built"), std::string::npos) << "at " << m.seconds << " s: " << line;
    }
}

TEST_F(OpeningStory, TheTrainIsTheWreckFromTheBlastOnAndTheBlastPlaysOutToNothing) {
    PlayUntil(6.9f);
    EXPECT_EQ(TrainMeshes(), std::vector<std::string>{"train"});
    EXPECT_EQ(LiveBlastParticles(), 0);
    PlayUntil(7.1f);
    EXPECT_EQ(TrainMeshes(), std::vector<std::string>{"train_wreck"});
    EXPECT_GT(LiveBlastParticles(), 20);
    PlayUntil(12.9f);  // the level has started: the wreck of the camp, where the rolling one stopped
    EXPECT_EQ(TrainMeshes(), std::vector<std::string>{"train_wreck"});
    PlayUntil(16.0f);
    EXPECT_EQ(LiveBlastParticles(), 0);
    for (const Ref<ParticleSystem>& effect : Train().explosionParticles) {
        ASSERT_NE(effect.Get(), nullptr);
        EXPECT_FALSE(effect->HasLiveParticles()) << effect->gameObject().Name();
    }
}

// "A few survived the crash." has them in view: a few figures stand by the wreck, whole, on the
// screen and clear of the caption, from before the caption comes until the camp's own survivors
// take over at the level start.
TEST_F(OpeningStory, TheSurvivorsTheCaptionNamesStandByTheWreckWhileItIsUp) {
    PlayUntil(6.9f);
    EXPECT_TRUE(CrashSurvivors().empty()) << "nobody stands by a train that has not crashed";
    for (float at : {10.4f, 11.2f, 12.3f}) {
        PlayUntil(at);
        ASSERT_EQ(Caption(), std::optional<std::string>("A few survived the crash.")) << "at " << at << " s";
        const std::optional<Vec4> box = CaptionBox();
        ASSERT_TRUE(box.has_value());
        const std::vector<WorldDumpItem> figures = CrashSurvivors();
        EXPECT_GE(figures.size(), 3u) << "at " << at << " s";
        for (const WorldDumpItem& f : figures) {
            EXPECT_GE(f.max.y - f.min.y, 60.0f) << "at " << at << " s, not yet out: " << WorldDumpLine(f);
            EXPECT_TRUE(f.min.x >= 0 && f.max.x <= 1080 && f.min.y >= 0 && f.max.y <= 1920)
                << "at " << at << " s, off the screen: " << WorldDumpLine(f);
            const bool underCaption = f.max.x > box->x && f.min.x < box->x + box->z && f.max.y > box->y &&
                                      f.min.y < box->y + box->w;
            EXPECT_FALSE(underCaption) << "at " << at << " s, under the caption: " << WorldDumpLine(f);
        }
    }
    PlayUntil(13.0f);
    EXPECT_TRUE(CrashSurvivors().empty()) << "the opening's figures stay once the camp's survivors have taken over";
}

TEST_F(OpeningStory, TheCameraTravelsFromTheCrashToTheCampsViewWithoutAJump) {
    PlayUntil(15.0f);
    const game::CameraController& rig = Rig();
    // The loading screen covers the cut to the ride's first pose; from there on the camera moves.
    const auto rideFrame = static_cast<std::size_t>(Train().TimeOf(game::OpeningMoment::RideStart) / kFrame) + 1;
    // The ride itself carries the camera along at the train's speed (14.4 units a second); nothing
    // later may move it faster than that.
    constexpr float kMostPerFrame = 0.3f;
    float most = 0.0f;
    std::size_t at = 0;
    for (std::size_t i = rideFrame + 1; i < rigPath_.size(); ++i) {
        const float step = glm::length(rigPath_[i] - rigPath_[i - 1]);
        if (step > most) most = step, at = i;
    }
    EXPECT_LE(most, kMostPerFrame) << "frame " << at << " (" << static_cast<float>(at) * kFrame << " s)";
    // It has arrived at the game pose, the view closing in to the camp's size.
    EXPECT_LT(glm::length(rig.transform().Position() - rig.startPosition), 1e-3f);
    EXPECT_NEAR(rig.mainCamera->OrthographicSize(), rig.GameCamSize(), 1e-3f);
    // And by the end of the roll, before the level starts, it was already over the camp.
    const std::size_t restFrame = static_cast<std::size_t>(Train().TimeOf(game::OpeningMoment::Rest) / kFrame);
    ASSERT_LT(restFrame, rigPath_.size());
    EXPECT_LT(glm::length(rigPath_[restFrame] - rig.startPosition), 0.05f);
}

}  // namespace
}  // namespace hl::app
