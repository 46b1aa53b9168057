#pragma once
// A failure the player must see even without a terminal (the game started from the desktop's
// launcher): one modal box with an OK button. Answers false when no box can show (no display at
// all) or none should (SDL's offscreen or dummy driver, which a run uses when nobody watches); the
// caller has printed the same text already, so nothing is lost then.
#include <cstddef>
#include <string>

struct SDL_Window;

namespace hl::sdl {

bool ShowErrorBox(const std::string& text, SDL_Window* parent = nullptr);

// `text` with its lines broken at spaces to at most `width` characters (a longer word keeps its
// own line); the line breaks it has are kept.
std::string WrapForBox(const std::string& text, std::size_t width);

}  // namespace hl::sdl
