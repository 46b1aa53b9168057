// Every tap in a real camp gets an answer the screen shows, and every answer goes away by itself:
// a grey button says why in the toast, a tap past the interface leaves a ripple, a newcomer taken
// in sends "+1 survivor" up, a pressed button pops about its centre and settles back, a finished
// level is announced, and the pause sign follows the application's pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/SaveCommands.h"
#include "app/ScreenReader.h"
#include "app/UiDump.h"
#include "engine/input/TapRouting.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/CameraController.h"
#include "game/player/Player.h"
#include "game/player/PlayerStorage.h"
#include "game/survivors/InjuredController.h"
#include "game/survivors/InjuredStorage.h"
#include "game/world/ParticleController.h"
#include "tests/support/Frame.h"

namespace hl::app {
namespace {

namespace fs = std::filesystem;

// Ends with a slash, so a widget's path is made by appending to it: kPanel +
// "ListButtons/SkillButton".
constexpr const char* kPanel = "UI/Game/Container/";
constexpr const char* kNewcomerOk = "World/Survivors/Camp/Survivor/InjuredUI/Anchor/InfoPanel/InfoOk";

// A file that cannot be opened gives an empty string, not an exception. The failure then shows
// where the text is used, in the JSON parser or the save import.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The saved camp of the fixtures: stage 2, the wood store under way, one survivor at work and a
// newcomer waiting to be taken in; no shelter yet.
std::string CampInProgress() { return ReadText(fs::path(HEARTHLINE_TEST_DATA_DIR) / "saves/camp_in_progress.json"); }

// The same camp with the shelter built, so the skill list opens; no wood in store.
std::string CampWithShelter() {
    // The ordered kind of JSON keeps the fields in the order they were read, so the text dumped
    // below differs from the fixture in the added entry and not in its field order.
    nlohmann::ordered_json save = nlohmann::ordered_json::parse(CampInProgress());
    // The two name-and-value pairs become one object, appended to the array as a single entry;
    // technologies already in the save stay.
    save["<PlayerTechnologies>k__BackingField"].push_back(
        {{"<TechnologyType>k__BackingField", 2}, {"<TechnologyLevel>k__BackingField", 1}});
    return save.dump();
}

// Runs a whole GameSession without a window: Open or OpenNew builds it, Play steps it by fixed
// frames, Tap sends a point into its scene, and Feedback and Coins read the result back from the
// interface dump. Time is simulated, so nothing moves between two Play calls except what a tap or
// a direct call changes at once.
class TapAnswers : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folders;
    // anything left under the same name is cleared first.
    TapAnswers() : root_(fs::temp_directory_path() / ("hl_tap_answers_" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    ~TapAnswers() override {
        // The session's save folder lies under root_. Members outlive the destructor's body, so
        // without this reset the folder would be deleted under a live session.
        session_.reset();
        fs::remove_all(root_);
    }

    // A session on the camp `save`, played until its level has started and the screen settled.
    void Open(const std::string& save) {
        // Each camp gets a new number, and the save file below uses the same one: camp1 with
        // save1.json, then camp2 with save2.json. A second Open in one test therefore never meets
        // the first one's save.
        const fs::path dir = root_ / ("camp" + std::to_string(++camps_));
        const fs::path file = root_ / ("save" + std::to_string(camps_) + ".json");
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the import reads it.
        std::ofstream(file) << save;
        Options o;
        o.saveDir = dir.string();
        o.importSave = file.string();
        std::ostringstream out, err;
        // The save goes in by way of the import tool, so the session loads it from its save folder
        // as it would any other. A failed ASSERT here leaves only Open, not the calling test, and
        // session_ keeps its earlier value.
        ASSERT_EQ(RunSaveTool(o, out, err), 0) << err.str();
        // Ends the old session first; assigning the new one directly would build it while the old
        // was still alive.
        session_.reset();
        SessionConfig config;
        config.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
        config.saveDir = dir;
        config.scenePath = "scenes/camp_winter.json";
        session_ = std::make_unique<GameSession>(config);
        session_->LoadScene();
        // The tests take their resting sizes and their "nothing is showing" checks from the state
        // after these six seconds.
        Play(6.0f);
    }

    // A session on a new camp, at its first frame: the loading bar, then the opening ride.
    void OpenNew() {
        // Unlike Open, this imports no save and plays no frame: the folder is new and empty, and
        // the caller decides how far into the opening to go.
        session_.reset();
        SessionConfig config;
        config.dataDir = HEARTHLINE_SOURCE_DATA_DIR;
        config.saveDir = root_ / ("new" + std::to_string(++camps_));
        fs::create_directories(config.saveDir);
        config.scenePath = "scenes/camp_winter.json";
        session_ = std::make_unique<GameSession>(config);
        session_->LoadScene();
    }

    void Play(float seconds) {
        // Rounds to the nearest whole frame, so a quotient that falls just short of an integer
        // does not lose a step. At sixty frames a second, which the two-second limits of 120
        // frames below count on, 0.1 s is 6 steps.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) session_->Step(kFrame);
    }

    Vec2 CentreOf(const std::string& path) {
        // A new reader for each call, because widgets move between frames. The pointer Find
        // returns is used only while this reader lives.
        const ScreenReader screen(session_->scene());
        const ShownWidget* widget = screen.Find(path);
        // ASSERT cannot be used in a function that returns a value, so a missing widget is
        // recorded as a failure and the test goes on with the point (0, 0).
        EXPECT_NE(widget, nullptr) << path << " is not on screen";
        return widget ? widget->Center() : Vec2{0, 0};
    }
    // Only the point is passed on, whichever overload is called: the path serves to find the
    // centre, and the result tells what the tap really reached there. Tests check that target
    // before they trust what follows.
    TapResult Tap(Vec2 point) { return TapAt(session_->scene(), point); }
    TapResult Tap(const std::string& path) { return Tap(CentreOf(path)); }

    // The dump lines of the answers and of the pause sign. Flying coins are under UI/InfoBar and
    // are not among them, so an empty result says nothing about a flight still under way.
    std::vector<std::string> Feedback() {
        std::vector<std::string> shown;
        for (const std::string& line : DumpUi(session_->scene()))
            if (line.starts_with("UI/Feedback/") || line.starts_with("UI/Pause/")) shown.push_back(line);
        return shown;
    }
    // Matches any part of a line, so a path without a space after it also matches widgets whose
    // path merely begins the same way.
    static bool Contains(const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Starts each line with a line break, so the list reads well straight after a failure message;
    // no lines give an empty string.
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& l : lines) all += "\n  " + l;
        return all;
    }

    // The centres of the coins shown wearing `sprite`, from the interface dump (a coin is a bare
    // image, which the screen reader leaves out).
    std::vector<Vec2> Coins(const std::string& sprite) {
        std::vector<Vec2> shown;
        // The position may be negative, for a coin partly past the left or top edge; the size may
        // not. The pattern has to match the whole line: "rect=(500,40,60,60)" gives the centre
        // (530, 70), since x is 500 + 60 / 2 and y is 40 + 60 / 2.
        const std::regex coin(R"(^UI/InfoBar/Coins/Coin rect=\((-?\d+),(-?\d+),(\d+),(\d+)\) image=(\S+)$)");
        for (const std::string& line : DumpUi(session_->scene())) {
            std::smatch m;
            if (std::regex_match(line, m, coin) && m[5] == sprite)
                shown.push_back({std::stof(m[1]) + std::stof(m[3]) / 2, std::stof(m[2]) + std::stof(m[4]) / 2});
        }
        return shown;
    }
    std::size_t CoinsShown() {
        const std::vector<std::string> lines = DumpUi(session_->scene());
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.starts_with("UI/InfoBar/Coins/Coin ");
        }));
    }
    // The reference belongs to the current session's assets: do not keep it across Open or
    // OpenNew, which destroy that session. The tests change the player through it and expect the
    // running scene to react.
    game::Player& ThePlayer() { return session_->assets().Load<game::PlayerStorage>("core/player_storage.json")->ConcretePlayer(); }

    fs::path root_;
    int camps_ = 0;
    std::unique_ptr<GameSession> session_;
};

// Each row opens its own camp, brings the screen to the case, makes one tap and looks twice:
// shortly after for the answer, then three seconds later for an empty screen.
TEST_F(TapAnswers, EachTapIsAnsweredOnScreenAtOnceAndTheAnswerGoesAwayByItself) {
    // Either `widget` or `point` is used: a named widget wins, and a point counts only beside an
    // empty name. `reached` tells a tap stopped by the interface (Blocked) from one that pressed
    // something (Widget) or went past it (World, Nothing). Blocked alone does not settle the
    // answer: a grey button gives a toast, the bar's backdrop a ripple.
    struct Case {
        const char* what;
        bool shelter;                     // the camp has its shelter (the skill list opens)
        std::vector<std::string> before;  // taps that bring the screen to the case
        std::string widget;               // the tap, at the centre of this widget ...
        Vec2 point;                       // ... or at this point when no widget is named
        TapTarget reached;
        std::string answer;  // a part of the dump line that must show within a second
    } cases[] = {
        {"grey skill-list button", false, {}, std::string(kPanel) + "ListButtons/SkillButton", {}, TapTarget::Blocked, "UI/Feedback/Toast/Text rect=(80,1330,920,120) text=\"Build a shelter first\""},
        {"grey building-list button", false, {}, std::string(kPanel) + "ListButtons/BuildingButton", {}, TapTarget::Blocked, "UI/Feedback/Toast/Text rect=(80,1330,920,120) text=\"The wood store is being built\""},
        {"grey skill card", true, {std::string(kPanel) + "ListButtons/SkillButton"}, std::string(kPanel) + "SkillList/Window/Scroll/Content/Card_Warmclothing/Action/Button", {}, TapTarget::Blocked, "text=\"Needs 10 logs: 0 stored\""},  // warm clothing 1: 10 logs (data/catalogues/recipes.json)
        {"newcomer taken in", false, {}, kNewcomerOk, {}, TapTarget::Widget, "UI/Feedback/Note0 rect=("},
        {"world object without an answer", false, {}, "", {880, 900}, TapTarget::World, "UI/Feedback/Ripple0 rect=("},
        {"nothing under the finger", false, {}, "", {600, 1300}, TapTarget::Nothing, "UI/Feedback/Ripple0 rect=("},
        {"the top bar's backdrop", false, {}, "", {150, 90}, TapTarget::Blocked, "UI/Feedback/Ripple0 rect=("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new session for every row, so an answer or an open list from one case cannot carry
        // over into the next.
        Open(c.shelter ? CampWithShelter() : CampInProgress());
        for (const std::string& path : c.before) {
            ASSERT_EQ(Tap(path).target, TapTarget::Widget) << path;
            // Half a second lets the opened list and the button's own pop finish before the tap
            // under test looks for its widget's centre.
            Play(0.5f);
        }
        // Without this, an answer left by the taps that prepared the case could pass for the
        // answer to the tap under test.
        ASSERT_TRUE(Feedback().empty()) << Joined(Feedback());
        const TapResult tap = c.widget.empty() ? Tap(c.point) : Tap(c.widget);
        ASSERT_EQ(tap.target, c.reached) << tap.Describe();
        // Feedback appears as frames are played, so a few are needed; 0.1 s is short enough to
        // count as at once.
        Play(0.1f);
        EXPECT_TRUE(Contains(Feedback(), c.answer)) << "looked for " << c.answer << " in" << Joined(Feedback());
        // The row's own text finds only the note's place; its wording is checked here. The
        // newcomer is the one row that reaches a Widget, so another row with that target would
        // have to show this note too, or this condition must change.
        if (c.reached == TapTarget::Widget) {
            EXPECT_TRUE(Contains(Feedback(), "text=\"+1 survivor\"")) << Joined(Feedback());
        }
        Play(3.0f);
        EXPECT_TRUE(Feedback().empty()) << "still showing:" << Joined(Feedback());
    }
}

TEST_F(TapAnswers, ToastsInARowReplaceEachOtherAndRipplesComeFromABoundedPool) {
    Open(CampInProgress());
    const std::string skills = std::string(kPanel) + "ListButtons/SkillButton";
    const std::string buildings = std::string(kPanel) + "ListButtons/BuildingButton";
    Tap(skills);
    Play(0.2f);
    Tap(buildings);
    Play(0.2f);
    std::vector<std::string> shown = Feedback();
    // Counts the toast's text lines alone. One line, carrying the second button's reason, means
    // the new toast took the place of the first; two would mean they pile up.
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const std::string& l) { return l.find("/Toast/Text") != std::string::npos; }), 1)
        << Joined(shown);
    EXPECT_TRUE(Contains(shown, "The wood store is being built")) << Joined(shown);

    // More taps on the snow than there are ripples: the oldest is taken again, nothing is added.
    for (int i = 0; i < 9; ++i) Tap(Vec2{100.0f + 90.0f * static_cast<float>(i), 300});
    Play(kFrame);
    shown = Feedback();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const std::string& l) { return l.find("/Ripple") != std::string::npos; }), 4)
        << Joined(shown);
    Play(3.0f);
    EXPECT_TRUE(Feedback().empty()) << Joined(Feedback());
}

TEST_F(TapAnswers, APressedButtonPopsAboutItsCentreAndSettlesWhereItWas) {
    Open(CampInProgress());
    const std::string settings = "UI/InfoBar/SettingsButton";
    // The rectangle is copied out before the unnamed reader is destroyed at the end of the
    // statement; a pointer kept from Find would dangle.
    const ScreenRect rest = ScreenReader(session_->scene()).Find(settings)->rect;
    ASSERT_EQ(Tap(settings).target, TapTarget::Widget);
    // Four frames in, the pop should be under way: large enough to measure and not yet settled.
    Play(4 * kFrame);
    const ScreenReader screen(session_->scene());
    const ShownWidget* popped = screen.Find(settings);
    ASSERT_NE(popped, nullptr);
    EXPECT_GT(popped->rect.width, rest.width * 1.05f);
    // The centre tells what the button grows about. One 100 pixels wide growing to 110 from its
    // left edge would move its centre by 5, far beyond the half pixel allowed.
    EXPECT_NEAR(popped->Center().x, rest.Center().x, 0.5f);
    EXPECT_NEAR(popped->Center().y, rest.Center().y, 0.5f);
    Play(0.5f);
    const ScreenRect after = ScreenReader(session_->scene()).Find(settings)->rect;
    // Exact comparison on purpose: the pop has to put the old size back, not stop close to it, or
    // repeated presses could add up to a drift.
    EXPECT_EQ(after.x, rest.x);
    EXPECT_EQ(after.y, rest.y);
    EXPECT_EQ(after.width, rest.width);
    EXPECT_EQ(after.height, rest.height);
}

// What a finished level sets off in the world: the bursts at the site and the camera's nudge.
struct WorldCheers {
    // Every burst in the order it was raised, with its place, so that a test can check both the
    // count of each type and the distance from the site.
    std::vector<std::pair<Vec3, game::ParticleType>> bursts;
    std::vector<float> nudges;
    void Burst(Vec3 at, game::ParticleType type) { bursts.emplace_back(at, type); }
    void Nudge(float degrees) { nudges.push_back(degrees); }
    // The handlers are registered with this object's address, so it must stay where it was made:
    // do not copy or move it. It hears only what is raised while it lives, so declare it after the
    // camp is open and before the action under test.
    WorldCheers() {
        game::ParticleController::PlayParticleAction.Subscribe<&WorldCheers::Burst>(this);
        game::CameraController::ShakeCameraAction.Subscribe<&WorldCheers::Nudge>(this);
    }
    // The actions belong to the game's classes, not to a session, and outlive this object; without
    // unsubscribing they would call into a destroyed one.
    ~WorldCheers() {
        game::ParticleController::PlayParticleAction.Unsubscribe<&WorldCheers::Burst>(this);
        game::CameraController::ShakeCameraAction.Unsubscribe<&WorldCheers::Nudge>(this);
    }
};

TEST_F(TapAnswers, LevelsAndStagesAreAnnouncedAndALearnedSkillsCardGlints) {
    Open(CampInProgress());
    auto* storage = session_->assets().Load<game::PlayerStorage>("core/player_storage.json");
    game::Player& player = storage->ConcretePlayer();
    {
        // The block ends the listening before the tower and the skill below, whose own effects are
        // not counted here.
        WorldCheers cheers;
        // Given to the player directly, with no tap. The bursts and the nudge are checked before
        // any frame is played, so they have to be raised within this call.
        player.AddUpgradeTechnology(game::TechnologyType::Hearth, true);
        const Vec3 hearth = session_->scene().Find("World/Buildings/Hearth")->transform().Position();
        // Dust and sparks from the ring about the site, as many of each (the shipped six points).
        ASSERT_EQ(cheers.bursts.size(), 12u);
        // Distance over the ground only, x and z, so the height at which a burst appears does not
        // matter.
        for (const auto& [at, type] : cheers.bursts)
            EXPECT_LT(glm::distance(Vec2{at.x, at.z}, Vec2{hearth.x, hearth.z}), 2.0f) << "a burst away from the site";
        EXPECT_EQ(std::count_if(cheers.bursts.begin(), cheers.bursts.end(), [](const auto& b) { return b.second == game::ParticleType::Puff; }), 6);
        EXPECT_EQ(std::count_if(cheers.bursts.begin(), cheers.bursts.end(), [](const auto& b) { return b.second == game::ParticleType::HitOre; }), 6);
        EXPECT_EQ(cheers.nudges.size(), 1u) << "one nudge of the camera";
    }
    Play(0.1f);
    EXPECT_TRUE(Contains(Feedback(), "UI/Feedback/Banner/Text rect=(80,1170,920,120) text=\"Hearth level 3 is built\""))
        << Joined(Feedback());
    // The fixture's camp is at stage 2; this level brings it to stage 3, and the stage is what the
    // banner has to name.
    player.AddUpgradeTechnology(game::TechnologyType::Tower, true);
    Play(0.1f);
    EXPECT_TRUE(Contains(Feedback(), "text=\"Stage 3: boars to hunt\"")) << Joined(Feedback());
    // After this wait the banners must be gone, so that the skill's banner below is seen on an
    // empty screen.
    Play(3.5f);
    EXPECT_TRUE(Feedback().empty()) << Joined(Feedback());

    // A learned skill is named, and its card glints and comes back to its own colour.
    const Image& card = *session_->scene()
                             .Find(std::string(kPanel) + "SkillList/Window/Scroll/Content/Card_Warmclothing")
                             ->GetComponent<Image>();
    // `card` refers to the live component and shows each later change, while `rest` is a copy from
    // before the glint. The skill list has not been opened: the card is found in the scene and its
    // colour read there, not on screen.
    const Color rest = card.color;
    player.AddUpgradeTechnology(game::TechnologyType::Clothing, true);
    Play(0.1f);
    EXPECT_TRUE(Contains(Feedback(), "text=\"Warm clothing level 1 learned\"")) << Joined(Feedback());
    EXPECT_NE(card.color, rest);
    Play(1.0f);
    EXPECT_EQ(card.color, rest);
}

TEST_F(TapAnswers, AUnitPutInAWarehouseFliesToItsCounterWhichThenPulses) {
    Open(CampInProgress());
    auto* storage = session_->assets().Load<game::PlayerStorage>("core/player_storage.json");
    const std::string counter = std::string(kPanel) + "TopBar/WH_2/Icon";
    const ScreenRect icon = ScreenReader(session_->scene()).Find(counter)->rect;
    // Reads the dump anew at each call, so the loop below follows the coin frame by frame.
    auto coins = [&] { return Coins("resource/stone"); };
    // A coin already in flight would be mistaken for the one this delivery sends.
    ASSERT_TRUE(coins().empty());
    storage->ConcretePlayer().DeliverToWarehouse(game::ResourceType::Stone);
    Play(kFrame);
    ASSERT_EQ(coins().size(), 1u);
    // A coin that has landed is no longer in the dump, so its last seen place has to be remembered
    // while it is still there.
    Vec2 last = coins()[0];
    int frames = 1;
    bool pulsed = false;
    // The limit of 120 frames, two seconds, keeps a coin that never lands from hanging the test;
    // the check after the loop then reports it.
    while (!coins().empty() && frames < 120) {
        last = coins()[0];
        Play(kFrame);
        ++frames;
    }
    EXPECT_TRUE(coins().empty()) << "the coin is still flying after two seconds";
    // 0.6 s is 36 frames at sixty a second; 40 leaves a few for the start and the landing.
    EXPECT_LE(frames, 40) << "a flight of 0.6 s took " << frames << " frames";
    // The last place seen is from a frame before the landing, so some distance to the counter's
    // centre is expected.
    EXPECT_LT(glm::length(last - icon.Center()), 40.0f) << "the coin ended its flight away from its counter";
    // The moment of the peak is not known, so the width is sampled at every frame. It is read
    // before each Play, so the frame in which the coin vanished counts as well.
    for (int i = 0; i < 20; ++i) {
        pulsed = pulsed || ScreenReader(session_->scene()).Find(counter)->rect.width > icon.width * 1.05f;
        Play(kFrame);
    }
    EXPECT_TRUE(pulsed) << "the counter did not pulse when the coin landed";
    const ScreenRect after = ScreenReader(session_->scene()).Find(counter)->rect;
    EXPECT_EQ(after.width, icon.width) << "the counter did not come back to rest";
    EXPECT_EQ(after.x, icon.x);
    EXPECT_EQ(after.y, icon.y);
}

// The card shows only while the skill list is open, and the list covers the skill button: the
// icon lands on the list's title, in plain sight, and that pulses.
TEST_F(TapAnswers, ALearnedSkillsIconFliesFromItsCardToTheOpenListsTitleWhichThenPulses) {
    // Needs the camp with a shelter: in the other one the skill button is grey and the list does
    // not open.
    Open(CampWithShelter());
    const std::string skills = std::string(kPanel) + "ListButtons/SkillButton";
    const std::string title = std::string(kPanel) + "SkillList/Window/Title";
    ASSERT_EQ(Tap(skills).target, TapTarget::Widget);
    Play(0.5f);  // the list is open and the button's own pop is over
    const GameObject* icon = session_->scene().Find(std::string(kPanel) + "SkillList/Window/Scroll/Content/Card_Warmclothing/Icon");
    ASSERT_NE(icon, nullptr);
    // The picture and the starting place are taken before the skill is learned, since the flight
    // is recognised by this sprite and measured from this point.
    const std::string sprite = icon->GetComponent<Image>()->sprite;
    const Vec2 from = icon->GetComponent<RectTransform>()->GetScreenRect().Center();
    GameObject& header = *session_->scene().Find(title);
    // The target must be on show, or a flight to it would end out of the player's sight.
    ASSERT_TRUE(header.ActiveInHierarchy());
    const ScreenRect headerRect = header.GetComponent<RectTransform>()->GetScreenRect();
    ASSERT_TRUE(Coins(sprite).empty());

    ThePlayer().AddUpgradeTechnology(game::TechnologyType::Clothing, true);
    Play(kFrame);
    ASSERT_EQ(Coins(sprite).size(), 1u) << "one icon for one skill";
    // A frame of its flight from the card (about 40 pixels at this distance) and no more.
    EXPECT_LT(glm::length(Coins(sprite)[0] - from), 100.0f) << "the icon did not leave from its card";
    // The flight is followed as the stone's is: the last place seen is kept until the icon is
    // gone, with a limit of two seconds.
    Vec2 last = Coins(sprite)[0];
    int frames = 1;
    while (!Coins(sprite).empty() && frames < 120) {
        last = Coins(sprite)[0];
        Play(kFrame);
        ++frames;
    }
    EXPECT_TRUE(Coins(sprite).empty()) << "the icon is still flying after two seconds";
    EXPECT_LT(glm::length(last - headerRect.Center()), 40.0f) << "the icon ended its flight away from the list's title";
    bool pulsed = false;
    for (int i = 0; i < 20; ++i) {
        // The title's resting scale is 1, as the check after the loop confirms, so 1.05 here means
        // five percent larger.
        pulsed = pulsed || header.transform().LocalScale().x > 1.05f;
        Play(kFrame);
    }
    EXPECT_TRUE(pulsed) << "the title did not pulse when the icon landed";
    EXPECT_EQ(header.transform().LocalScale(), (Vec3{1, 1, 1})) << "the title did not come back to rest";
    EXPECT_EQ(session_->scene().Find(skills)->transform().LocalScale(), (Vec3{1, 1, 1}))
        << "the hidden skill button pulsed under the list";
    EXPECT_EQ(icon->GetComponent<Image>()->sprite, sprite) << "the card lost its picture to the flight";
}

TEST_F(TapAnswers, APurchaseRefusedForWantOfLogsShakesTheLogCostAndPutsItBack) {
    Open(CampWithShelter());
    ASSERT_EQ(Tap(std::string(kPanel) + "ListButtons/SkillButton").target, TapTarget::Widget);
    Play(0.5f);
    const std::string card = std::string(kPanel) + "SkillList/Window/Scroll/Content/Card_Warmclothing/Action/";
    RectTransform& logs = *session_->scene().Find(card + "Cost0")->GetComponent<RectTransform>();
    // A copy from before the first shake. `logs` is the live component, so its place has to be
    // compared with this and not with itself.
    const Vec2 rest = logs.anchoredPosition;
    // Refused twice in quick succession: the second tap must not take the shaken place for the rest.
    ASSERT_EQ(Tap(card + "Button").target, TapTarget::Blocked);
    // The largest distance so far, to either side. A single reading could fall on the moment the
    // shaking cost crosses its resting place and find nothing.
    float furthest = 0.0f;
    // Three frames only, so that the second tap arrives while the cost is still out of place.
    for (int i = 0; i < 3; ++i) {
        Play(kFrame);
        furthest = std::max(furthest, std::abs(logs.anchoredPosition.x - rest.x));
    }
    ASSERT_EQ(Tap(card + "Button").target, TapTarget::Blocked);
    for (int i = 0; i < 20; ++i) {
        Play(kFrame);
        furthest = std::max(furthest, std::abs(logs.anchoredPosition.x - rest.x));
    }
    EXPECT_GT(furthest, 5.0f) << "the cost the warehouses lack did not shake";
    Play(0.5f);
    // Exact: had the second shake started from a displaced position and taken that for its rest,
    // the cost would end a few pixels off.
    EXPECT_EQ(logs.anchoredPosition, rest) << "the shaken cost did not come back to its place";
}

TEST_F(TapAnswers, ANewcomerIsCheeredOnceWhetherItsBodyOrItsButtonIsTapped) {
    for (bool byBody : {false, true}) {
        SCOPED_TRACE(byBody ? "its body" : "its button");
        Open(CampInProgress());
        game::InjuredController* newcomer = nullptr;
        // The newcomer is the survivor not yet active. Were there several, the last would be
        // taken; the fixture has one.
        for (game::InjuredController* s : session_->scene().FindAll<game::InjuredController>())
            if (!s->ConcreteInjured().IsActive()) newcomer = s;
        ASSERT_NE(newcomer, nullptr);
        // Made after Open and once per round, so bursts from loading or from the other way of
        // tapping are not counted.
        WorldCheers cheers;
        TapResult tap;
        if (byBody) {
            const Vec3 feet = newcomer->transform().Position();
            // Aims half a unit above the feet, at the body and not the ground it stands on, then
            // projects that point to the screen with the scene's own camera.
            const Vec3 seen = MainCamera(session_->scene())->WorldToScreenPoint(feet + Vec3{0, 0.5f, 0});
            tap = Tap(Vec2{seen.x, seen.y});
            ASSERT_EQ(tap.target, TapTarget::World) << tap.Describe();
        } else {
            tap = Tap(kNewcomerOk);
            ASSERT_EQ(tap.target, TapTarget::Widget) << tap.Describe();
        }
        // Checked before any frame is played: the tap itself takes the newcomer in, and only the
        // note and the puff are given time to show.
        ASSERT_TRUE(newcomer->ConcreteInjured().IsActive()) << "the tap did not take the newcomer in";
        Play(0.1f);
        const std::vector<std::string> shown = Feedback();
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const std::string& l) { return l.find("text=\"+1 survivor\"") != std::string::npos; }), 1)
            << Joined(shown);
        EXPECT_EQ(std::count_if(cheers.bursts.begin(), cheers.bursts.end(), [](const auto& b) { return b.second == game::ParticleType::Puff; }), 1)
            << "one puff at the newcomer";
        // A second tap on a survivor already in is no news.
        Tap(Vec2{tap.screenPoint});
        Play(0.1f);
        // The count covers both taps, so it also proves that the one puff found above was the only
        // burst of any type.
        EXPECT_EQ(cheers.bursts.size(), 1u);
        Play(3.0f);
        EXPECT_TRUE(Feedback().empty()) << Joined(Feedback());
    }
}

TEST_F(TapAnswers, ANewcomerWearsFrostUntilTakenInAndThenItsOwnLookPopsThrough) {
    Open(CampInProgress());
    const auto* looks = session_->assets().Load<game::InjuredStorage>("catalogues/survivor_looks.json");
    // The pointer itself is compared, not the look: all who wear frost share this one material.
    const Material* frost = looks->frozenMaterial;
    ASSERT_NE(frost, nullptr);
    const std::vector<game::InjuredController*> survivors = session_->scene().FindAll<game::InjuredController>();
    game::InjuredController* newcomer = nullptr;
    for (game::InjuredController* s : survivors) {
        const Renderer& body = *s->injuredRenderer;
        // Both directions are checked, so frost left on a survivor at work fails as surely as a
        // newcomer without it.
        if (s->ConcreteInjured().IsActive()) {
            EXPECT_NE(body.SharedMaterial(), frost) << "a survivor already taken in wears frost";
        } else {
            EXPECT_EQ(body.SharedMaterial(), frost) << "a newcomer not taken in wears its own look";
            newcomer = s;
        }
    }
    ASSERT_NE(newcomer, nullptr);
    // The transform of the drawn figure, not of the survivor object that holds it: the pop is
    // looked for on the figure alone.
    Transform& figure = newcomer->injuredRenderer->transform();
    // The figure's own scale need not be 1, so the pop is measured as a ratio to it and the return
    // as equality with it.
    const Vec3 rest = figure.LocalScale();

    ASSERT_EQ(Tap(kNewcomerOk).target, TapTarget::Widget);
    Play(0.1f);
    EXPECT_EQ(newcomer->injuredRenderer->SharedMaterial(), looks->GetConcreteMaterial(newcomer->ConcreteInjured().GetInjuredType()));
    EXPECT_GT(figure.LocalScale().x, rest.x * 1.05f) << "the look came through without a pop";
    Play(0.5f);
    EXPECT_EQ(figure.LocalScale(), rest) << "the figure did not settle back to its size";
}

TEST_F(TapAnswers, ATapOnTheOpeningRideEndsItAndTheFirstMarkerIsUpWithinFiveSecondsOfTheStart) {
    const std::string marker = "UI/Game/Container/ListButtons/BuildingButton/Tutorial/Text";
    const std::string building = std::string(kPanel) + "ListButtons/BuildingButton";
    // The skip has to work in either part of the opening. With two seconds allowed after the tap,
    // the marker is due by 5 s for the first round and by 10 s for the second.
    for (float tapAt : {3.0f, 8.0f}) {  // while the train rides, and while the wreck rolls
        SCOPED_TRACE(tapAt);
        // A new camp for each round: the first one has its opening marked as watched by the end
        // and would not play it again.
        OpenNew();
        Play(tapAt);
        ASSERT_FALSE(Contains(DumpUi(session_->scene()), marker));
        EXPECT_FALSE(Contains(DumpUi(session_->scene()), "UI/Feedback/Banner")) << "the hearth a new camp is given is news";
        ASSERT_EQ(Tap("UI/Intro/Container/Skip").target, TapTarget::Widget);
        // One frame is all the caption gets to disappear; the rest of the two seconds is played
        // below, less this frame.
        Play(kFrame);
        EXPECT_FALSE(Contains(DumpUi(session_->scene()), "The train is coming")) << "the tap was not answered at once";
        Play(2.0f - kFrame);  // the camp starts half a second after the tap: by 5 s after the launch for the first
        const std::vector<std::string> shown = DumpUi(session_->scene());
        // The space ends the path in the dump line, so only the marker's text itself matches, not
        // a widget whose path goes on from there.
        EXPECT_TRUE(Contains(shown, marker + " ")) << "no first marker two seconds after the tap:" << Joined(shown);
        EXPECT_TRUE(Contains(shown, "text=\"Build a wood store!\"")) << Joined(shown);
        const ScreenReader screen(session_->scene());
        const ShownWidget* button = screen.Find(building);
        ASSERT_NE(button, nullptr) << "the marked button is not on screen";
        EXPECT_TRUE(button->interactable) << "the first marker points at a button that takes no taps";
        EXPECT_TRUE(ThePlayer().PromoIsWatched()) << "a skipped opening would play again at the next launch";
        // No widget of the opening may remain, or it would still lie over the camp.
        EXPECT_FALSE(Contains(shown, "UI/Intro/")) << Joined(shown);
    }
}

TEST_F(TapAnswers, ThePauseSignFollowsTheApplicationsPause) {
    Open(CampInProgress());
    const std::string sign = "UI/Pause/Sign/Text rect=(0,860,1080,200) text=\"Paused\"";
    EXPECT_FALSE(Contains(Feedback(), sign));
    // No frame is played between the pause and the check: the sign has to follow the call itself,
    // both when it appears and when it goes.
    session_->scene().ApplicationPause(true);
    EXPECT_TRUE(Contains(Feedback(), sign)) << Joined(Feedback());
    session_->scene().ApplicationPause(false);
    EXPECT_FALSE(Contains(Feedback(), sign)) << Joined(Feedback());
}

}  // namespace
}  // namespace hl::app
