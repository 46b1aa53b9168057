#pragma once
// ViewFPS: the measured frame rate as a label on the immediate-mode overlay, for performance work.
//
// From its first update it measures, again and again: the frames shown and the real time spent
// over `frequency` seconds of game time, rounded to a whole rate ("FPS: 58"). The label is drawn
// on every pass of the scene's OverlayText service (none: nothing is drawn); it is empty until the
// first measurement ends. The measuring stops with the component. The overlay must outlive the
// component (it unsubscribes when disabled), as every scene service outlives its scene.
#include <string>

#include "engine/async/Routine.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ScreenRect.h"

namespace hl {
class OverlayText;
}

namespace hl::game {

class ViewFPS : public Component {
public:
    ScreenRect fpsRectPosition{0, 0, 400, 120};  // overlay pixels
    int fontSize = 100;
    Color textColor{0, 0, 0, 1};

    template <class V>
    void Fields(V& v) {
        v("fpsRectPosition", fpsRectPosition);
        v("fontSize", fontSize);
        v("textColor", textColor);
    }

    float frequency = 1.0f;  // seconds of game time per measurement
    const std::string& Fps() const { return fps; }

    void OnEnabled() override;
    void OnFirstUpdate() override;
    void OnDisabled() override;

    void Draw(OverlayText& overlay);

private:
    struct LabelStyle {
        int fontSize = 0;
        Color textColor{0, 0, 0, 1};
    };

    Routine MeasureRoutine();

    std::string fps;
    LabelStyle style_;
    OverlayText* overlay_ = nullptr;  // the pass this component is subscribed to
    Routine measuring_;
};

}  // namespace hl::game
