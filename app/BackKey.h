#pragma once
// Escape on a desktop, Back on a phone: closes the panel on top (the settings, a list, the rating
// question) as a tap on its close button would, through the same route a finger takes, so a
// covered or disabled button stays out of reach here too. On the bare camp there is nothing to
// close and the key does nothing: no "quit?" question, the game keeps running.
#include <string>

namespace hl {
class Scene;
}

namespace hl::app {

// The path of the close button it tapped, or empty when nothing was closed.
std::string CloseTopPanel(Scene& scene);

}  // namespace hl::app
