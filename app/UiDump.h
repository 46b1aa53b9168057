#pragma once
// What the screen would show, as text (--dump-ui): every visible widget of the scene's canvases in
// draw order (bottom canvas first, a parent before its children), one line each:
//
//     UI/Game/Build rect=(40,1700,200,120) image=button_build text="Build" button interactable
//
// with its scene path, its rectangle in reference pixels (ReferenceScreen.h) as far as it shows
// through the scroll views above it, the image's sprite (or "plain") and fill when not full, the
// label's text, and the state of a button, toggle, slider or scroll view. Visible means active in
// the hierarchy, on an active canvas, with at least one widget, and not scrolled out of sight.
#include <ostream>
#include <string>
#include <vector>

namespace hl {
class Scene;
}

namespace hl::app {

std::vector<std::string> DumpUi(const Scene& scene);
// The lines under one header line giving their number.
void PrintUi(const Scene& scene, std::ostream& out);
// A coordinate in whole reference pixels as the dumps print it ("-0" never appears), so the
// interface and world dumps read alike.
std::string WholePixels(float v);

}  // namespace hl::app
