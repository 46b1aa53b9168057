#pragma once
// A failure the player must see even without a terminal (the game started from the desktop's
// launcher): one modal box with an OK button. Answers false when no box can show (no display at
// all) or none should (SDL's offscreen or dummy driver, which a run uses when nobody watches); the
// caller has printed the same text already, so nothing is lost then.
#include <string>

struct SDL_Window;

namespace hl::sdl {

bool ShowErrorBox(const std::string& text, SDL_Window* parent = nullptr);

}  // namespace hl::sdl
