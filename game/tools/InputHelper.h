#pragma once
// InputHelper: key-state queries by binding name, for the development hot keys.
//
// A binding is free text from the scene data ("Q", "q", "+", "Plus", "Keypad4", "escape"); KeyName
// turns it into the keyboard's name for the key (engine/platform/KeyboardState.h): one character
// is that character, letters upper-cased; "Plus"/"KeypadPlus" is "+", "Minus"/"KeypadMinus" is "-",
// "Keypad0".."Keypad9" the digit, other names are matched without regard to case ("escape" is
// "Escape"). The queries take the scene's keyboard and answer false without one.
#include <string>
#include <string_view>

namespace hl {
class KeyboardState;
}

namespace hl::game {

class InputHelper {
public:
    InputHelper() = delete;

    // Every key name is accepted; one no keyboard has is never held.
    static bool IsKeySupported(std::string_view) { return true; }
    // While the key is held.
    static bool GetKey(const KeyboardState* keyboard, std::string_view binding);
    // In the frame in which the key went down.
    static bool GetKeyDown(const KeyboardState* keyboard, std::string_view binding);

    static std::string KeyName(std::string_view binding);
};

}  // namespace hl::game
