#include "app/BackKey.h"

#include "app/ScreenReader.h"
#include "engine/input/TapRouting.h"

namespace hl::app {

std::string CloseTopPanel(Scene& scene) {
    const ScreenReader screen(scene);
    const auto closers = screen.EndingWith("/Close");
    // Draw order: the last one shown is the one on top.
    for (auto it = closers.rbegin(); it != closers.rend(); ++it) {
        const ShownWidget& close = **it;
        if (!close.interactable) continue;
        if (ProbeTap(scene, close.Center()).path != close.path) continue;  // under another panel
        const TapResult tap = TapAt(scene, close.Center());
        return tap.target == TapTarget::Widget ? tap.path : std::string();
    }
    return {};
}

}  // namespace hl::app
