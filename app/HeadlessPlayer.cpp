#include "app/HeadlessPlayer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace hl::app {

int RunHeadless(const HeadlessRun& run) {
    const float step = 1.0f / 60.0f;
    const auto frames = static_cast<std::int64_t>(std::llround(run.options.seconds * 60.0));
    auto wallStart = std::chrono::steady_clock::now();

    Scene scene(run.options.seed);
    FixedClock clock(step);
    run.out << "headless: data " << run.dataDir.string() << ", seed " << run.options.seed << "\n";

    for (std::int64_t f = 1; f <= frames; ++f) {
        scene.Step(clock.NextFrameSeconds());
        if (f % 60 == 0) {
            char line[64];
            std::snprintf(line, sizeof line, "t=%.1fs frame=%lld", scene.time().time,
                          static_cast<long long>(scene.time().frameCount));
            run.out << line << "\n";
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    char summary[160];
    std::snprintf(summary, sizeof summary, "headless run done: %.1f s simulated in %lld frames, %.3f s wall, %zu objects",
                  scene.time().time, static_cast<long long>(scene.time().frameCount), wall, scene.Objects().size());
    run.out << summary << std::endl;
    return 0;
}

}  // namespace hl::app
