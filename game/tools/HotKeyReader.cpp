/*
 * Turns key presses into VideoMaker events, reading the bindings afresh on each update, so a key
 * field changed at run time takes effect on the next one.
 */
#include "game/tools/HotKeyReader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/KeyboardState.h"
#include "game/tools/InputHelper.h"

namespace hl::game {

void HotKeyReader::OnUpdate() {
    const auto* keyboard = scene().GetService<KeyboardState>();
    // Leaves before any key name is normalised, which builds strings.
    if (!keyboard || !keyboard->AnyWentDown()) return;
    VideoMaker* bindings = videoMaker ? videoMaker.Get() : gameObject().GetComponent<VideoMaker>();
    if (!bindings) return;
    for (const VideoMaker::Binding& binding : bindings->Bindings())
        if (InputHelper::GetKeyDown(keyboard, *binding.key)) binding.action->Raise();
}

}  // namespace hl::game
