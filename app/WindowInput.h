#pragma once
// WindowInput: a person's mouse, fingers and keys, from SDL's events into the game through the
// same entry points the input scripts use: a press released close to where it went down is a tap
// (TapAt: the interface first, then the world), a longer move drags the scroll view under it and
// flings it on release; keys reach the development key reader. Outside the interface a drag pans
// the world's view and flings it, the wheel and a pinch zoom it and a double tap brings it home
// (through the scene's WorldViewControl, when the game offers one).
//
// Positions arrive in window units and are turned into drawable pixels, the units of the cameras
// and canvases. A touch also arrives as a synthetic mouse event; those are dropped, so a finger
// taps once.
//
// The click that gives the window its focus back only resumes the game: a press within
// kResumeSwallowSeconds of the resume is dropped with its release, so coming back to the window
// never also taps whatever lay under the pointer.
#include <SDL.h>

#include <string>

#include "engine/core/Math.h"
#include "engine/input/PointerGesture.h"
#include "engine/input/WorldViewControl.h"

namespace hl {
class GameObject;
class HeadlessKeyboard;
class Scene;
}  // namespace hl

namespace hl::app {

// The key name the keyboard state uses for an SDL key, or "" for a key it does not name.
std::string KeyName(SDL_Keycode key);

struct InputResult {
    bool quit = false;          // the window was closed, or the system is ending the app
    bool saveNow = false;       // the system is short of memory and may end the app next
    bool pauseChanged = false;  // focus or minimised state changed: see `paused`
    bool paused = false;
};

class WindowInput {
public:
    static constexpr double kResumeSwallowSeconds = 0.5;

    WindowInput(Scene& scene, HeadlessKeyboard& keyboard);

    // Pixels per window unit on each axis (the drawable over the window size).
    void SetPixelScale(Vec2 scale) { pixelScale_ = scale; }
    // One event. `now` in seconds, for the fling's speed.
    void Handle(const SDL_Event& event, double now, InputResult& result);
    // The button, toggle or slider under a finger that is down and has not turned into a drag, so
    // it can be drawn pressed; null otherwise.
    const GameObject* HeldWidget() const;
    // What the last gesture did ("tap: ...", "drag ..."), for a developer watching the console.
    const std::string& LastGesture() const { return last_; }

private:
    void Press(Vec2 pixel, double now);
    void Move(Vec2 pixel, double now);
    void Release(Vec2 pixel, double now);
    void Wheel(float clicks);
    void Pinch(float spread);

    Scene& scene_;
    HeadlessKeyboard& keyboard_;
    PointerGesture gesture_;
    Vec2 pixelScale_{1, 1};
    Vec2 lastPoint_{0, 0};
    double lastTime_ = 0;
    Vec2 velocity_{0, 0};  // pixels a second, smoothed over the last moves
    bool focused_ = true;
    bool minimised_ = false;
    double resumedAt_ = -1;  // when the last resume came, until a press has been dropped for it
    std::string last_;
    Vec2 hoverPoint_{0, 0};  // where the mouse is, for the wheel
    DoubleTapWatch doubleTap_;
    SDL_FingerID finger_ = 0;  // the finger driving the gesture
    int fingersDown_ = 0;
    bool pinching_ = false;
};

}  // namespace hl::app
