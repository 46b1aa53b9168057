// Figure poses: bone matrices turn a bone's parts about its pivot and carry its children, keys
// interpolate and loop, an unknown clip stands at rest, objects attached to a bone follow it, and
// a bad pose file fails naming the file and the place.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Scene.h"
#include "engine/render/FigurePose.h"
#include "engine/render/FigurePoser.h"
#include "tests/engine/render/MeshFiles.h"

namespace hl::test {
namespace {

// A doll: a base on the root, a torso turning at (0, 1, 0), an arm on the torso turning at its
// shoulder (1, 1, 0) and reaching out along +x to its hand at (2, 1, 0).
constexpr const char* kDoll = R"({ "name": "doll",
    "bones": [ { "name": "torso", "pivot": [0, 1, 0] }, { "name": "arm", "parent": "torso", "pivot": [1, 1, 0] } ],
    "parts": [
      { "shape": "box", "position": [0, 0.5, 0] },
      { "shape": "box", "bone": "torso", "tint": true, "position": [0, 1.5, 0] },
      { "shape": "box", "bone": "arm", "position": [1.5, 1, 0], "scale": [1, 0.2, 0.2] } ] })";

constexpr const char* kRock = R"({ "name": "rock", "parts": [ { "shape": "box" } ] })";

std::string PoseFile(const std::string& clips, const std::string& attachments = "[]") {
    return R"({ "kind": "FigurePoses", "fields": { "figures": [ { "mesh": "doll", "attachments": )" + attachments +
           R"(, "clips": [ )" + clips + " ] } ] } }";
}

// A clip "lift" whose only key rolls the named bone by `degrees` about z.
std::string Lift(const std::string& bone, float degrees) {
    return R"({ "clip": "lift", "keys": [ { "phase": 0, "bones": [ { "bone": ")" + bone + R"(", "rotation": [0, 0, )" +
           std::to_string(degrees) + "] } ] } ] }";
}

Vec3 Apply(const glm::mat4& m, const Vec3& p) { return Vec3(m * Vec4(p, 1.0f)); }

void ExpectSamePoint(const Vec3& got, const Vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << "x";
    EXPECT_NEAR(got.y, want.y, 1e-4f) << "y";
    EXPECT_NEAR(got.z, want.z, 1e-4f) << "z";
}

struct Doll {
    explicit Doll(const std::string& poses = PoseFile(Lift("torso", 90))) {
        files.WriteFamily("meshes/doll.json", std::string(kDoll) + ", " + kRock);
        files.Write("animation/poses.json", poses);
        meshes = files.Load();
        figurePoses = FigurePoses::Load(*files.database, meshes);
    }
    const BuiltMesh& Mesh() const { return *meshes.Find("doll"); }
    std::vector<glm::mat4> Pose(std::string_view clip, float phase = 0.0f) const {
        return PoseBones(Mesh(), figurePoses, "doll", {clip, phase});
    }

    MeshFiles files;
    MeshLibrary meshes;
    FigurePoses figurePoses;
};

TEST(FigureMesh, PartsCarryTheirBoneAndTintAndTheBonesTheirParents) {
    Doll doll;
    const BuiltMesh& mesh = doll.Mesh();
    ASSERT_EQ(mesh.bones.size(), 3u);
    EXPECT_EQ(mesh.bones[0].parent, -1);
    EXPECT_EQ(mesh.bones[1].name, "torso");
    EXPECT_EQ(mesh.bones[1].parent, 0);
    EXPECT_EQ(mesh.bones[2].parent, 1);
    ExpectSamePoint(mesh.bones[2].pivot, {1, 1, 0});
    // 24 vertices per box, in part order: base, torso, arm.
    ASSERT_EQ(mesh.vertices.size(), 72u);
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const std::size_t part = i / 24;
        EXPECT_EQ(mesh.vertices[i].bone, static_cast<float>(part)) << i;
        EXPECT_EQ(mesh.vertices[i].tint, part == 1 ? 1.0f : 0.0f) << i;
    }
    // A mesh without bones has the root alone.
    MeshFiles plain;
    plain.WriteFamily("meshes/rock.json", R"({ "name": "rock", "parts": [ { "shape": "box" } ] })");
    EXPECT_EQ(plain.Load().Find("rock")->bones.size(), 1u);
}

TEST(FigurePose, ABoneTurnsItsPartsAboutItsPivotAndLeavesTheRootAlone) {
    Doll doll;
    const auto bones = doll.Pose("lift");
    ASSERT_EQ(bones.size(), 3u);
    EXPECT_EQ(bones[0], glm::mat4(1.0f));
    ExpectSamePoint(Apply(bones[1], {0, 1, 0}), {0, 1, 0});  // the pivot stays
    // Rolling 90 degrees about z takes +x to +y, so the torso's top (0, 2, 0) swings to (-1, 1, 0).
    ExpectSamePoint(Apply(bones[1], {0, 2, 0}), {-1, 1, 0});
}

TEST(FigurePose, AChildBoneFollowsItsParentAndAddsItsOwnTurn) {
    {
        Doll doll;  // the torso turns, the arm does not: the hand goes round the torso's pivot
        ExpectSamePoint(Apply(doll.Pose("lift")[2], {2, 1, 0}), {0, 3, 0});
    }
    {
        Doll doll(PoseFile(R"({ "clip": "lift", "keys": [ { "phase": 0, "bones": [
            { "bone": "torso", "rotation": [0, 0, 90] }, { "bone": "arm", "rotation": [0, 0, -90], "offset": [0, 0, 0.5] } ] } ] })"));
        // The arm's own turn undoes the torso's, about the shoulder the torso moved to (0, 2, 0);
        // its offset then moves it in the torso's turned space.
        const auto bones = doll.Pose("lift");
        ExpectSamePoint(Apply(bones[2], {2, 1, 0}), {1, 2, 0.5f});
        ExpectSamePoint(Apply(bones[2], {1, 1, 0}), {0, 2, 0.5f});
    }
}

TEST(FigurePose, AnUnknownClipOrMeshStandsAtRest) {
    Doll doll;
    for (const glm::mat4& m : doll.Pose("dance")) EXPECT_EQ(m, glm::mat4(1.0f));
    for (const glm::mat4& m : doll.Pose("")) EXPECT_EQ(m, glm::mat4(1.0f));
    for (const glm::mat4& m : PoseBones(doll.Mesh(), doll.figurePoses, "puppet", {"lift", 0.0f}))
        EXPECT_EQ(m, glm::mat4(1.0f));
}

TEST(FigurePose, KeysInterpolateSmoothlyAndLoopRound) {
    const std::vector<float> phases{0.0f, 0.5f};
    const std::vector<Vec3> values{{0, 0, 0}, {40, 0, 0}};
    const struct {
        float phase;
        bool loop;
        float want;
    } cases[] = {
        {0.0f, true, 0.0f},
        {0.5f, true, 40.0f},
        {0.25f, true, 20.0f},
        {0.75f, true, 20.0f},
        {1.0f, true, 0.0f},
        {1.25f, true, 20.0f},
        {-0.25f, true, 20.0f},
        {0.25f, false, 20.0f},
        {0.75f, false, 40.0f},
        {1.0f, false, 40.0f},
        {-1.0f, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("phase " + std::to_string(c.phase) + (c.loop ? " looping" : " held"));
        EXPECT_NEAR(SampleTrack(phases, values, c.phase, c.loop).x, c.want, 1e-3f);
    }
    // Smooth: eased out of a key (a small step moves little), and no kink where the loop wraps.
    EXPECT_LT(SampleTrack(phases, values, 0.05f, true).x, 2.0f);
    const std::vector<float> three{0.1f, 0.4f, 0.7f};
    const std::vector<Vec3> ups{{0, 0, 0}, {30, 0, 0}, {10, 0, 0}};
    const float e = 1e-4f;
    auto slope = [&](float at, float dir) {
        return (SampleTrack(three, ups, at + dir * e, true).x - SampleTrack(three, ups, at, true).x) / e;
    };
    for (float key : three) EXPECT_NEAR(slope(key, 1.0f), -slope(key, -1.0f), 0.5f) << "at " << key;
    EXPECT_NEAR(SampleTrack(three, ups, 0.9999f, true).x, SampleTrack(three, ups, 0.0001f, true).x, 0.1f);
    // A key in the middle of a rising run is passed through, not stopped at.
    const std::vector<Vec3> rising{{0, 0, 0}, {30, 0, 0}, {60, 0, 0}};
    EXPECT_NEAR(
        (SampleTrack(three, rising, 0.4f + e, false).x - SampleTrack(three, rising, 0.4f - e, false).x) / (2 * e),
        100.0f, 5.0f);
    // A bone only some keys mention runs through those keys alone.
    Doll doll(PoseFile(R"({ "clip": "lift", "loop": false, "keys": [
        { "phase": 0, "bones": [ { "bone": "torso", "rotation": [0, 0, 0] } ] },
        { "phase": 0.5, "bones": [ { "bone": "arm", "rotation": [0, 0, 90] } ] },
        { "phase": 1, "bones": [ { "bone": "torso", "rotation": [0, 0, 90] } ] } ] })"));
    ExpectSamePoint(Apply(doll.Pose("lift", 1.0f)[1], {0, 2, 0}), {-1, 1, 0});
    ExpectSamePoint(Apply(doll.Pose("lift", 0.0f)[2], {2, 1, 0}), {1, 2, 0});  // the arm's only key holds
}

// A survivor-like tree: Root (animator) / Body / { Figure (the doll), Hand / Tool, Bag / Load }.
struct PosedCamp {
    PosedCamp() {
        controller.defaultState = "Lift";
        controller.clips = {{"lift", 1.0f, {}}};
        controller.states = {{"Lift", "lift", 1.0f, true, {}}};
        controller.Build();
        root = scene.CreateObject("Root");
        root->transform().SetPosition({10, 0, 5});
        root->transform().SetEulerAngles({0, 90, 0});
        root->AddComponent<Animator>()->controller = &controller;
        GameObject* body = scene.CreateObject("Body", root);
        GameObject* figure = scene.CreateObject("Figure", body);
        skinned = figure->AddComponent<SkinnedMesh>();
        skinned->SetSharedMesh("doll");
        GameObject* hand = scene.CreateObject("Hand", body);
        hand->transform().SetLocalPosition({2, 1, 0});
        tool = scene.CreateObject("Tool", hand);
        tool->AddComponent<MeshRenderer>()->mesh = "rock";
        GameObject* bag = scene.CreateObject("Bag", body);
        load = scene.CreateObject("Load", bag);
    }

    Scene scene;
    AnimatorController controller;
    GameObject* root;
    SkinnedMesh* skinned;
    GameObject* tool;
    GameObject* load;
};

TEST(FigurePoser, AnObjectUnderAnAttachmentFollowsItsBoneInTheWorld) {
    // The arm swings up at phase 0.5 and back down by the loop's end.
    Doll doll(
        PoseFile(R"({ "clip": "lift", "keys": [ { "phase": 0, "bones": [ { "bone": "arm", "rotation": [0, 0, 0] } ] },
                                                       { "phase": 0.5, "bones": [ { "bone": "arm", "rotation": [0, 0, 90] } ] } ] })",
                 R"([ { "object": "Hand", "bone": "arm" } ])"));
    PosedCamp camp;
    FigurePoser poser(doll.meshes, doll.figurePoses);
    camp.root->GetComponent<Animator>()->Advance(0.5f);
    poser.Begin();
    const auto* bones = poser.PoseOf(*camp.skinned);
    ASSERT_NE(bones, nullptr);
    ASSERT_EQ(bones->size(), 3u);
    const auto extra = poser.AttachmentOf(*camp.tool);
    ASSERT_TRUE(extra.has_value());
    // The hand at the arm's end (2, 1, 0) swings about the shoulder (1, 1, 0) to (1, 2, 0) of the
    // figure, wherever the root stands and faces.
    const Vec3 toolWorld = camp.tool->transform().Position();
    ExpectSamePoint(Apply(*extra, toolWorld), camp.root->transform().TransformPoint({1, 2, 0}));
    EXPECT_FALSE(poser.AttachmentOf(*camp.load).has_value());  // the bag is no attachment here
    // The figure's object itself rides nothing, and the answer is the same when asked again.
    EXPECT_FALSE(poser.AttachmentOf(camp.skinned->gameObject()).has_value());
    EXPECT_EQ(poser.PoseOf(*camp.skinned), bones);

    // Next frame, at the loop's end, the arm is down again and the tool back where it hangs.
    camp.root->GetComponent<Animator>()->Advance(0.5f);
    poser.Begin();
    ExpectSamePoint(Apply(*poser.AttachmentOf(*camp.tool), toolWorld), toolWorld);
}

TEST(FigurePoser, AMeshWithoutBonesDrawsAsItIsAndAFigureWithoutAnimatorStandsAtRest) {
    Doll doll(PoseFile(Lift("arm", 90), R"([ { "object": "Hand", "bone": "arm" } ])"));
    PosedCamp camp;
    FigurePoser poser(doll.meshes, doll.figurePoses);
    poser.Begin();
    EXPECT_EQ(poser.PoseOf(*camp.tool->GetComponent<MeshRenderer>()), nullptr);
    camp.tool->GetComponent<MeshRenderer>()->mesh = "no such mesh";
    poser.Begin();
    EXPECT_EQ(poser.PoseOf(*camp.tool->GetComponent<MeshRenderer>()), nullptr);
    Scene lone;
    GameObject* figure = lone.CreateObject("Figure");
    auto* skinned = figure->AddComponent<SkinnedMesh>();
    skinned->SetSharedMesh("doll");
    poser.Begin();
    const auto* bones = poser.PoseOf(*skinned);
    ASSERT_NE(bones, nullptr);
    for (const glm::mat4& m : *bones) EXPECT_EQ(m, glm::mat4(1.0f));
}

// A poser kept for a whole game sees objects come and go: entries it dropped are reused for new
// objects, which must get their own answers, never the ones of whatever held the entry before.
TEST(FigurePoser, ObjectsThatComeAndGoGetTheirOwnAnswersFromReusedEntries) {
    Doll doll(PoseFile(Lift("arm", 90), R"([ { "object": "Hand", "bone": "arm" } ])"));
    FigurePoser kept(doll.meshes, doll.figurePoses);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        PosedCamp camp;  // new objects every round; the last round's are gone
        std::vector<GameObject*> loose;
        for (int i = 0; i < 100; ++i) {
            loose.push_back(camp.scene.CreateObject("Loose"));
            loose.back()->AddComponent<MeshRenderer>()->mesh = "rock";
        }
        camp.root->GetComponent<Animator>()->Advance(0.3f * static_cast<float>(round));
        FigurePoser fresh(doll.meshes, doll.figurePoses);
        kept.Begin();
        fresh.Begin();
        // Odd rounds ask for the riding object last, so it may get an entry a loose one had.
        std::vector<GameObject*> asked = loose;
        if (round % 2) asked.insert(asked.end(), {camp.load, camp.tool});
        else asked.insert(asked.begin(), {camp.tool, camp.load});
        for (GameObject* o : asked) {
            const auto want = fresh.AttachmentOf(*o);
            const auto got = kept.AttachmentOf(*o);
            ASSERT_EQ(got.has_value(), want.has_value()) << o->Name();
            if (want) {
                EXPECT_EQ(*got, *want) << o->Name();
            }
        }
        ASSERT_NE(kept.PoseOf(*camp.skinned), nullptr);
        EXPECT_EQ(*kept.PoseOf(*camp.skinned), *fresh.PoseOf(*camp.skinned));
    }
}

struct BadPoses {
    const char* what;
    std::string file;
    std::string where;
    std::string problem;
};

TEST(FigurePoseFile, BadDataFailsNamingTheFileAndThePlace) {
    auto key = [](const std::string& bones, const std::string& phase = "0") {
        return R"({ "phase": )" + phase + R"(, "bones": [ )" + bones + " ] }";
    };
    auto clip = [](const std::string& keys, const std::string& extra = "") {
        return R"({ "clip": "lift", )" + extra + R"("keys": [ )" + keys + " ] }";
    };
    const std::string torso = R"({ "bone": "torso", "rotation": [10, 0, 0] })";
    const std::string clipAt = "/fields/figures/0/clips/0";
    const BadPoses cases[] = {
        {"unknown bone", PoseFile(clip(key(torso + R"(, { "bone": "tail" })"))), clipAt + "/keys/0/bones/1/bone",
         "no bone \"tail\""},
        {"the root", PoseFile(clip(key(R"({ "bone": "" })"))), clipAt + "/keys/0/bones/0", "bone"},
        {"bone twice in a key", PoseFile(clip(key(torso + ", " + torso))), clipAt + "/keys/0/bones/1/bone",
         "already listed"},
        {"phase above 1", PoseFile(clip(key(torso, "1.5"), R"("loop": false, )")), clipAt + "/keys/0/phase",
         "from 0 to 1"},
        {"phases out of order", PoseFile(clip(key(torso, "0.5") + ", " + key(torso, "0.2"))), clipAt + "/keys/1/phase",
         "rising phase"},
        {"looping key at 1", PoseFile(clip(key(torso, "0") + ", " + key(torso, "1"))), clipAt + "/keys/1/phase",
         "phase 1 is its phase 0"},
        {"no phase", PoseFile(clip(R"({ "bones": [] })")), clipAt + "/keys/0", "missing \"phase\""},
        {"no keys", PoseFile(clip("")), clipAt + "/keys", "at least one key"},
        {"clip twice", PoseFile(clip(key(torso)) + ", " + clip(key(torso))), "/fields/figures/0/clips/1/clip",
         "already listed"},
        {"huge angle", PoseFile(clip(key(R"({ "bone": "torso", "rotation": [1e9, 0, 0] })"))),
         clipAt + "/keys/0/bones/0/rotation", "within"},
        {"attachment to an unknown bone", PoseFile(clip(key(torso)), R"([ { "object": "Hand", "bone": "hand" } ])"),
         "/fields/figures/0/attachments/0/bone", "no bone \"hand\""},
        {"attachment without object", PoseFile(clip(key(torso)), R"([ { "bone": "arm" } ])"),
         "/fields/figures/0/attachments/0", "missing \"object\""},
        {"unknown mesh", R"({ "kind": "FigurePoses", "fields": { "figures": [ { "mesh": "puppet" } ] } })",
         "/fields/figures/0/mesh", "no mesh \"puppet\""},
        {"mesh without bones", R"({ "kind": "FigurePoses", "fields": { "figures": [ { "mesh": "rock" } ] } })",
         "/fields/figures/0/mesh", "no bones"},
        {"mesh twice",
         R"({ "kind": "FigurePoses", "fields": { "figures": [ { "mesh": "doll" }, { "mesh": "doll" } ] } })",
         "/fields/figures/1/mesh", "already has poses"},
        {"unknown field", PoseFile(clip(key(R"({ "bone": "torso", "turn": [1, 0, 0] })"))), clipAt + "/keys/0/bones/0",
         "turn"},
    };
    for (const BadPoses& c : cases) {
        SCOPED_TRACE(c.what);
        MeshFiles files;
        files.WriteFamily("meshes/doll.json", std::string(kDoll) + ", " + kRock);
        files.Write("animation/poses.json", c.file);
        const MeshLibrary meshes = files.Load();
        try {
            FigurePoses::Load(*files.database, meshes);
            ADD_FAILURE() << "expected a LoadError";
        } catch (const LoadError& e) {
            EXPECT_EQ(e.File(), "animation/poses.json");
            EXPECT_EQ(e.Where().rfind(c.where, 0), 0u) << e.what();
            EXPECT_NE(e.Problem().find(c.problem), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace hl::test
