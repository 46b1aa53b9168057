#pragma once
// KeyboardState: which keys are held and which went down in the current frame, for development
// tools (hot keys for recordings). The game itself is played by taps and never needs a keyboard.
//
// Keys are named by text, the same on every backend:
//   letters        the upper-case letter: "Q", "A"
//   digits         the digit: "4"; the number pad's digits are the same keys
//   symbols        the character itself: "+", "-", "="; the number pad's plus and minus as well
//   other keys     "Space", "Enter", "Escape", "Tab", "Backspace", "Up", "Down", "Left", "Right",
//                  "F1" ... "F12"
// A name no key has is simply never held.
//
// "Went down" belongs to one frame: the frame after the press arrived (backends collect presses
// between frames and publish them in the scene's Input stage). A key held for many frames went
// down once. Offered to components as a scene service (Scene::SetService<KeyboardState>).
#include <string_view>

namespace hl {

class KeyboardState {
public:
    virtual ~KeyboardState() = default;
    // True while the key is held down.
    virtual bool IsHeld(std::string_view key) const = 0;
    // True during the one frame in which the key went down.
    virtual bool WentDown(std::string_view key) const = 0;
    // True when some key went down in the current frame: a frame without presses, nearly every
    // one, needs no look at each binding.
    virtual bool AnyWentDown() const = 0;
};

}  // namespace hl
