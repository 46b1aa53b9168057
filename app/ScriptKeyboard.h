#pragma once
// What the `key` lines of an input script press: a keyboard the session drives. The session
// holds one when the game has a keyboard-state service to press keys in; without one, a script
// that presses keys is refused before the game starts.
#include <string>

namespace hl::app {

class ScriptKeyboard {
public:
    virtual ~ScriptKeyboard() = default;
    // Holds `key` (as the script wrote it) down through the next frame and lets it go after, so
    // the game sees it go down and come up once. False for a key name the keyboard does not know.
    virtual bool PressForOneFrame(const std::string& key) = 0;
};

}  // namespace hl::app
