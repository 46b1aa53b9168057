/*
 * Checks the path from a pressed key to a developer event: the headless keyboard feeds the scene,
 * a HotKeyReader on the same object as the VideoMaker reads the bindings as frames are stepped,
 * and the event bound to the key is raised. The fixture counts raises by row of one table of
 * defaults, so a test can compare the full set of counters and catch a key that raises a second
 * event too. The last test checks the conversion of key names alone, with no scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/platform/HeadlessKeyboard.h"
#include "game/tools/HotKeyReader.h"
#include "game/tools/InputHelper.h"
#include "game/tools/VideoMaker.h"

namespace hl::game {
namespace {

// The default binding of every event, in VideoMaker's order.
struct DefaultBinding {
    const char* key;
    Event<>* action;
};
// Row numbers matter: the fixture's counters use them as indexes, and a test below names rows 0, 4
// and 7 directly, so reordering the rows changes what those numbers mean.
const std::vector<DefaultBinding>& Defaults() {
    static const std::vector<DefaultBinding> table{
        {"Q", &VideoMaker::SwitchOffInjuredUIAction}, {"A", &VideoMaker::SwitchOnInjuredUIAction}, {"W", &VideoMaker::SwitchOffAllUIAction}, {"S", &VideoMaker::SwitchOnAllUIAction}, {"N", &VideoMaker::AddNewInjuredAction}, {"J", &VideoMaker::ShowSimulatedJoyAction}, {"U", &VideoMaker::ShowJoyAction}, {"+", &VideoMaker::ZoomInAction}, {"-", &VideoMaker::ZoomOutAction}, {"4", &VideoMaker::MoveLeftAction}, {"6", &VideoMaker::MoveRightAction}, {"8", &VideoMaker::MoveForwardAction}, {"2", &VideoMaker::MoveBackwardAction}, {"T", &VideoMaker::StartTaskAction}};
    return table;
}

// A scene with the headless keyboard, a VideoMaker with its reader, and a count of every raise of
// each of the fourteen events.
class HotKeysTest : public ::testing::Test {
protected:
    HotKeysTest() {
        scene.AddSystem(FrameStage::Input, &keys);
        scene.SetService<KeyboardState>(&keys);
        GameObject* tools = scene.CreateObject("DevTools");
        maker = tools->AddComponent<VideoMaker>();
        tools->AddComponent<HotKeyReader>();
        raises.assign(Defaults().size(), 0);
        for (std::size_t i = 0; i < Defaults().size(); ++i)
            Defaults()[i].action->SubscribeFn(this, [this, i] { ++raises[i]; });
    }
    // The events are static members of VideoMaker and outlive the test, so handlers that capture
    // this must go. The keyboard is declared after the scene and destroyed before it, hence its
    // removal from the scene here.
    ~HotKeysTest() override {
        for (const DefaultBinding& b : Defaults()) b.action->UnsubscribeFn(this);
        scene.RemoveSystem(&keys);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(1.0f / 60);
    }

    Scene scene;
    HeadlessKeyboard keys;
    VideoMaker* maker = nullptr;
    std::vector<int> raises;
};

TEST_F(HotKeysTest, TheDefaultsBindLettersTheNumberPadDigitsAndPlusMinusInTheEventsOrder) {
    const auto bindings = maker->Bindings();
    ASSERT_EQ(bindings.size(), Defaults().size());
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        EXPECT_EQ(*bindings[i].key, Defaults()[i].key) << i;
        EXPECT_EQ(bindings[i].action, Defaults()[i].action) << i;
    }
}

TEST_F(HotKeysTest, EachKeyRaisesItsOwnEventOncePerPressHoweverLongItIsHeld) {
    for (std::size_t i = 0; i < Defaults().size(); ++i) {
        std::vector<int> expected(Defaults().size(), 0);
        raises.assign(Defaults().size(), 0);
        keys.Press(Defaults()[i].key);
        Frames(30);
        keys.Release(Defaults()[i].key);
        Frames(2);
        keys.Press(Defaults()[i].key);
        Frames(1);
        keys.Release(Defaults()[i].key);
        // Two presses make two raises: the 30 held frames count once, and the release lets the
        // second press count again.
        expected[i] = 2;
        EXPECT_EQ(raises, expected) << Defaults()[i].key;
    }
}

TEST_F(HotKeysTest, ABindingChangedInTheSceneIsReadUnderTheKeyboardsName) {
    maker->addNewInjuredKey = " keypad5 ";
    maker->zoomInKey = "Plus";
    maker->switchOffInjuredUIKey = "q";
    keys.Press("5");
    keys.Press("+");
    keys.Press("Q");
    keys.Press("N");  // no longer bound
    Frames(1);
    std::vector<int> expected(Defaults().size(), 0);
    // Row 0 answers to "q" read as Q, row 4 to " keypad5 " read as 5, and row 7 to "Plus" read as
    // +. Were N still bound, row 4 could reach two.
    expected[0] = expected[4] = expected[7] = 1;
    EXPECT_EQ(raises, expected);
}

TEST_F(HotKeysTest, WithoutAKeyboardNothingIsRaised) {
    scene.SetService<KeyboardState>(nullptr);
    keys.Press("N");
    Frames(3);
    EXPECT_EQ(raises, std::vector<int>(Defaults().size(), 0));
}

TEST(InputHelper, KeyNamesFollowTheKeyboardsSpelling) {
    const std::pair<const char*, const char*> cases[] = {
        {"q", "Q"}, {"Q", "Q"}, {"+", "+"}, {"plus", "+"}, {"KeypadMinus", "-"}, {"Keypad8", "8"}, {"8", "8"}, {"escape", "Escape"}, {"f12", "F12"}, {" T ", "T"}, {"Menu", "Menu"}};
    for (const auto& [binding, name] : cases) EXPECT_EQ(InputHelper::KeyName(binding), name) << binding;
    EXPECT_TRUE(InputHelper::IsKeySupported("anything"));
    // With no keyboard, no key counts as down.
    EXPECT_FALSE(InputHelper::GetKeyDown(nullptr, "Q"));
}

}  // namespace
}  // namespace hl::game
