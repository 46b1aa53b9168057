// The window's events as the game sees them: focus and minimising become one pause and one
// resume, touches arrive once, and keys reach the development key reader by their names.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/WindowInput.h"
#include "engine/core/Scene.h"
#include "engine/platform/HeadlessKeyboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace hl::app {
namespace {

// Everything but the type and the window event stays zero. SDL keeps the event id in a Uint8,
// hence the cast.
SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

// Lost focus and minimising are two separate reasons to pause, and the pause lasts while either
// holds. In the first four steps both reasons arise, focus returns first without effect, and only
// the restore resumes. The last two show that minimising alone pauses and that SHOWN ends it just
// as RESTORED does.
TEST(WindowInput, FocusAndMinimisingPauseOnceAndResumeOnlyWhenBothAreBack) {
    Scene scene;
    HeadlessKeyboard keys;
    WindowInput input(scene, keys);
    struct Step {
        SDL_WindowEventID event;
        bool changes;
        // Compared only on steps where changes is true; on the others it records the state the
        // game should be in.
        bool paused;
    } steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, true, true},
        {SDL_WINDOWEVENT_MINIMIZED, false, true},     // already paused
        {SDL_WINDOWEVENT_FOCUS_GAINED, false, true},  // still minimised
        {SDL_WINDOWEVENT_RESTORED, true, false},
        {SDL_WINDOWEVENT_FOCUS_GAINED, false, false},
        {SDL_WINDOWEVENT_MINIMIZED, true, true},
        {SDL_WINDOWEVENT_SHOWN, true, false},
    };
    int i = 0;
    for (const Step& s : steps) {
        // A new result for each step, so that a change reported by an earlier event cannot be
        // mistaken for this one's.
        InputResult r;
        input.Handle(WindowEvent(s.event), 0, r);
        EXPECT_EQ(r.pauseChanged, s.changes) << "step " << i;
        if (r.pauseChanged) {
            EXPECT_EQ(r.paused, s.paused) << "step " << i;
        }
        ++i;
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    InputResult r;
    input.Handle(quit, 0, r);
    EXPECT_TRUE(r.quit);
}

// The which field stays zero, so the event does not carry SDL_TOUCH_MOUSEID and counts as a press
// from a real mouse.
SDL_Event Click(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Times are passed in by hand, so the test needs no waiting. Focus returns at 5.0: the press at
// 5.02 is taken as the click that switched windows and is swallowed, while the one at 5.2 reaches
// the button.
TEST(WindowInput, TheClickThatBringsTheWindowBackOnlyResumes) {
    Scene scene;
    GameObject* ui = scene.CreateObject("UI");
    ui->AddComponent<Canvas>();
    GameObject* ok = scene.CreateObject("Ok", ui);
    auto* rect = ok->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    // Large enough for the press at 50,50 to land on the button, so a count that stays at 0 means
    // the tap was held back and did not simply miss.
    rect->sizeDelta = {200, 200};
    ok->AddComponent<Image>();
    int clicks = 0;
    ok->AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
    HeadlessKeyboard keys;
    WindowInput input(scene, keys);
    // Press and release come 0.05 s apart and go to a result of their own, leaving the outer r as
    // the focus events set it.
    auto tap = [&](double at) {
        InputResult r;
        input.Handle(Click(SDL_MOUSEBUTTONDOWN, 50, 50), at, r);
        input.Handle(Click(SDL_MOUSEBUTTONUP, 50, 50), at + 0.05, r);
    };
    InputResult r;
    input.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 1.0, r);
    input.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 5.0, r);
    ASSERT_TRUE(r.pauseChanged);
    tap(5.02);
    EXPECT_EQ(clicks, 0) << "the click that gave the focus back tapped the button";
    tap(5.2);
    EXPECT_EQ(clicks, 1) << "the next click is a tap again";

    // Back without a click (the keyboard switched windows): a tap long after is a tap.
    input.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 6.0, r);
    input.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 7.0, r);
    // Two seconds after the focus came back, the swallowing must have lapsed by itself. If it
    // waited for the next press instead, a player who switched by keyboard would lose a first tap.
    tap(9.0);
    EXPECT_EQ(clicks, 2);
}

TEST(WindowInput, KeysReachTheKeyboardByTheirNamesAndRepeatsDoNotPressAgain) {
    const struct {
        SDL_Keycode key;
        // The digit row and the keypad share a name, so both 4 keys give "4". Left Shift has no
        // name and gives an empty string.
        const char* name;
    } names[] = {{SDLK_q, "Q"}, {SDLK_4, "4"}, {SDLK_KP_4, "4"}, {SDLK_KP_PLUS, "+"}, {SDLK_MINUS, "-"}, {SDLK_SPACE, "Space"}, {SDLK_F5, "F5"}, {SDLK_LEFT, "Left"}, {SDLK_LSHIFT, ""}};
    for (const auto& n : names) EXPECT_EQ(KeyName(n.key), n.name) << n.name;

    Scene scene;
    HeadlessKeyboard keys;
    // The keyboard advances as a system in the scene's input stage, so each key event below is
    // followed by a Step before the key's state is read.
    scene.AddSystem(FrameStage::Input, &keys);
    WindowInput input(scene, keys);
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.sym = SDLK_t;
    InputResult r;
    input.Handle(down, 0, r);
    scene.Step(1.0f / 60);
    EXPECT_TRUE(keys.WentDown("T"));
    EXPECT_TRUE(keys.IsHeld("T"));
    // SDL marks the presses it generates for a held key with a non-zero repeat. The Step after it
    // moves past the frame of the first press, so WentDown would be true again only if the repeat
    // counted as a press.
    down.key.repeat = 1;
    input.Handle(down, 0, r);
    scene.Step(1.0f / 60);
    EXPECT_FALSE(keys.WentDown("T")) << "a held key's repeats are not new presses";
    // The copy keeps the key symbol and the repeat mark; only the type turns it into a release.
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    input.Handle(up, 0, r);
    scene.Step(1.0f / 60);
    EXPECT_FALSE(keys.IsHeld("T"));
    // The scene was given the address of keys, and locals are destroyed in reverse order, so keys
    // goes before scene. Removing it here keeps the scene from holding a dangling pointer.
    scene.RemoveSystem(&keys);
}

}  // namespace
}  // namespace hl::app

namespace hl::app {
namespace {

// A phone's SDL doubles every press: a finger also arrives as a mouse event, and a real mouse also
// as a finger. Only the press from its own device may reach the widget, or every tap taps twice.
TEST(WindowInput, APressDoubledBySdlReachesTheWidgetOnce) {
    Scene scene;
    HeadlessKeyboard keys;
    GameObject* ui = scene.CreateObject("UI");
    ui->AddComponent<Canvas>()->referenceResolution = {1080, 1920};
    GameObject* whole = scene.CreateObject("Whole", ui);
    auto* rt = whole->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    // The widget fills the whole reference layout, so mouse pixels at 10,10 and a finger at 0,0
    // both fall on it. A case can then differ only by the device its event names.
    rt->sizeDelta = {1080, 1920};
    whole->AddComponent<Image>();
    whole->AddComponent<Button>();

    struct Case {
        const char* what;
        SDL_Event event;
        bool reaches;
    };
    SDL_Event touchMouse{}, mouseTouch{}, mouse{}, finger{};
    touchMouse.type = mouse.type = SDL_MOUSEBUTTONDOWN;
    touchMouse.button.button = mouse.button.button = SDL_BUTTON_LEFT;
    touchMouse.button.x = mouse.button.x = 10;
    touchMouse.button.y = mouse.button.y = 10;
    // SDL puts this id on mouse events it makes from touches; SDL_MOUSE_TOUCHID below is its
    // counterpart on touches made from the mouse.
    touchMouse.button.which = SDL_TOUCH_MOUSEID;
    mouseTouch.type = finger.type = SDL_FINGERDOWN;
    mouseTouch.tfinger.touchId = SDL_MOUSE_TOUCHID;
    finger.tfinger.touchId = 1;
    const Case cases[] = {{"a mouse event made from a finger", touchMouse, false},
                          {"a finger made from the mouse", mouseTouch, false},
                          {"the mouse itself", mouse, true},
                          {"the finger itself", finger, true}};
    for (const Case& c : cases) {
        // A new input for each case, because only presses are sent and never a release: a widget
        // still held from one case would spoil the next.
        WindowInput input(scene, keys);
        InputResult r;
        input.Handle(c.event, 0, r);
        EXPECT_EQ(input.HeldWidget() == whole, c.reaches) << c.what;
    }
}

}  // namespace
}  // namespace hl::app
