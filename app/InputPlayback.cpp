#include "app/InputPlayback.h"

#include <cstdio>
#include <utility>

#include "app/GameSession.h"
#include "engine/camera/Camera.h"
#include "engine/input/PointerGesture.h"
#include "engine/input/TapRouting.h"
#include "engine/ui/Canvas.h"

namespace hl::app {
namespace {

// Fixed frames land on script times written in seconds up to float rounding.
constexpr double kTimeSlack = 1e-6;

}  // namespace

InputPlayback::InputPlayback(InputScript script, std::ostream& out) : script_(std::move(script)), out_(out) {}

void InputPlayback::RunDue(GameSession& session, double elapsedSeconds) {
    // The screen the cameras and canvases are sized to: the default one headless, the window's
    // drawable in a window.
    const Camera* camera = MainCamera(session.scene());
    const Vec2 screen = camera ? camera->ScreenSize() : Canvas::kDefaultScreenSize;
    while (next_ < script_.commands.size() && script_.commands[next_].at <= elapsedSeconds + kTimeSlack) {
        const InputCommand& c = script_.commands[next_++];
        std::string answer;
        bool acted = true;
        switch (c.kind) {
            case InputCommand::Kind::Tap: {
                TapResult tap = TapAt(session.scene(), ScreenFromReference(c.from, screen));
                acted = tap.Acted();
                answer = tap.Describe();
                break;
            }
            case InputCommand::Kind::Drag: {
                GestureResult drag =
                    DragAt(session.scene(), ScreenFromReference(c.from, screen), ScreenFromReference(c.to, screen));
                acted = drag.tapped ? drag.tap.Acted() : !drag.scrollView.empty();
                answer = drag.Describe();
                break;
            }
            case InputCommand::Kind::Key: {
                // Down and up between two frames: the game sees one press in the next frame.
                session.keyboard().Press(c.key);
                session.keyboard().Release(c.key);
                acted = true;
                answer = "pressed for one frame";
                break;
            }
        }
        if (!acted) ++idle_;
        char at[48];
        std::snprintf(at, sizeof at, "input %.2fs ", c.at);
        out_ << at << c.Text() << " (line " << c.line << "): " << answer << "\n";
    }
}

std::string InputPlayback::Summary() const {
    return "input: " + std::to_string(next_) + " of " + std::to_string(script_.commands.size()) + " commands run, " +
           std::to_string(idle_) + " did nothing";
}

}  // namespace hl::app
