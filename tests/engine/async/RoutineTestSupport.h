#pragma once
// Shared by the routine tests: a scene stepped at a fixed 1/60 s with its scheduler, a log the
// routines write into, and probes that show where in the frame a resumption happened.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/async/Awaitables.h"
#include "engine/async/Routine.h"
#include "engine/async/RoutineScheduler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace hl::test {

constexpr float kStep = 1.0f / 60.0f;

// Sets a flag when the frame holding it is destroyed: proves a routine's frame was freed.
struct FrameGuard {
    bool* freed;
    ~FrameGuard() { *freed = true; }
};

// Writes "<frame>:update" every frame, so a log shows whether a resumption came after the updates.
struct UpdateProbe : Component {
    std::vector<std::string>* log = nullptr;
    void OnUpdate() override { log->push_back(std::to_string(scene().time().frameCount) + ":update"); }
};

// Writes "<frame>:tweens" at the stage right after the routines.
struct TweenProbe : FrameSystem {
    std::vector<std::string>* log = nullptr;
    void Step(const Time& time) override { log->push_back(std::to_string(time.frameCount) + ":tweens"); }
};

// "<frame>:<what>", the form every test log uses.
inline std::string At(const Scene& scene, const std::string& what) {
    return std::to_string(scene.time().frameCount) + ":" + what;
}

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() {
        previousSink_ = log::SetSink([this](std::string_view line) { logLines.emplace_back(line); });
    }
    ~RoutineTest() override { log::SetSink(previousSink_); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kStep);
    }
    std::int64_t Frame() const { return scene.time().frameCount; }

    Scene scene;
    RoutineScheduler routines{scene};
    std::vector<std::string> log;
    std::vector<std::string> logLines;  // what hl::log received

private:
    log::Sink previousSink_;
};

}  // namespace hl::test
