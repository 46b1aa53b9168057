/*
 * Normalises free-text bindings to the keyboard's key names, then queries the keyboard by that
 * name. Both queries go through KeyName, so held and went-down checks agree on spelling.
 */
#include "game/tools/InputHelper.h"

#include <array>
#include <cctype>

#include "engine/platform/KeyboardState.h"

namespace hl::game {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast is needed because std::tolower is undefined for negative char values.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns a view into the caller's characters, so it must not outlive them. Blank text becomes
// empty, which is why the space bar has to be bound as "Space".
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// The spelled names a keyboard reports, in their canonical case.
constexpr std::array<std::string_view, 21> kNamedKeys{
    "Space", "Enter", "Escape", "Tab", "Backspace", "Up", "Down", "Left", "Right", "F1", "F2",
    "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};

}  // namespace

std::string InputHelper::KeyName(std::string_view binding) {
    std::string_view text = Trim(binding);
    if (text.size() == 1) return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
    std::string lower = Lower(text);
    if (lower == "plus" || lower == "keypadplus") return "+";
    if (lower == "minus" || lower == "keypadminus") return "-";
    // The size test guards lower[6]: "Keypad4" has 7 characters and gives "4", while "Keypad12"
    // has 8 and falls through.
    if (lower.size() == 7 && lower.starts_with("keypad") && std::isdigit(static_cast<unsigned char>(lower[6])))
        return std::string(1, lower[6]);
    for (std::string_view name : kNamedKeys)
        if (Lower(name) == lower) return std::string(name);
    // Unknown names come back trimmed but with their case kept.
    return std::string(text);
}

bool InputHelper::GetKey(const KeyboardState* keyboard, std::string_view binding) {
    return keyboard && keyboard->IsHeld(KeyName(binding));
}

bool InputHelper::GetKeyDown(const KeyboardState* keyboard, std::string_view binding) {
    return keyboard && keyboard->WentDown(KeyName(binding));
}

}  // namespace hl::game
