#pragma once
// HotKeyReader: the development reader of VideoMaker's bindings. Every frame it asks the scene's
// keyboard (the KeyboardState service) for each binding, in VideoMaker's order, and raises the
// event of every key that went down in this frame: once per press, however long the key is held.
// Without a keyboard service (a phone, most tests) it does nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/tools/VideoMaker.h"

namespace hl::game {

class HotKeyReader : public Component {
public:
    Ref<VideoMaker> videoMaker;  // the bindings; null: the first VideoMaker on this object

    template <class V>
    void Fields(V& v) {
        v("videoMaker", videoMaker);
    }

    void OnUpdate() override;
};

}  // namespace hl::game
