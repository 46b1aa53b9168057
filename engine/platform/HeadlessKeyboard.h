#pragma once
// HeadlessKeyboard: a keyboard without a device. Tests and input scripts press and release keys by
// name (KeyboardState.h); the presses become "went down" in the next Input stage of the scene.
//
//   HeadlessKeyboard keys;
//   scene.AddSystem(FrameStage::Input, &keys);   // not owned: remove it or outlive the scene
//   scene.SetService<KeyboardState>(&keys);
//   keys.Press("N"); scene.Step(dt);             // "N" went down in this frame, and is held
//
// A press and release between two frames still counts as one press (the key went down in the next
// frame but is no longer held); pressing a key that is already held is not a new press. Main
// thread only.
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/Scene.h"
#include "engine/platform/KeyboardState.h"

namespace hl {

class HeadlessKeyboard final : public KeyboardState, public FrameSystem {
public:
    void Press(std::string_view key);
    void Release(std::string_view key);

    bool IsHeld(std::string_view key) const override { return held_.contains(key); }
    bool WentDown(std::string_view key) const override { return down_.contains(key); }
    bool AnyWentDown() const override { return !down_.empty(); }

    // The Input stage: presses since the previous step become this frame's.
    void Step(const Time& time) override;

private:
    using KeySet = std::set<std::string, std::less<>>;
    KeySet held_;
    KeySet pending_;  // went down since the last step
    KeySet down_;     // went down in the current frame
};

}  // namespace hl
