#pragma once
// Engine time as components see it. Seconds throughout.
#include <chrono>
#include <cstdint>

namespace hl {

struct Time {
    float deltaTime = 0.0f;          // scaled length of the current frame
    float unscaledDeltaTime = 0.0f;  // the same before the time scale
    float time = 0.0f;               // scaled time since the scene started, at this frame's start
    float unscaledTime = 0.0f;
    float timeScale = 1.0f;
    std::int64_t frameCount = 0;        // frames started so far (1 during the first frame)
    double realtimeSinceStartup = 0.0;  // from the clock; in headless runs this is simulated too
};

// Where real time comes from. Headless runs use a fixed step so that every run repeats exactly;
// the window uses the steady clock and clamps long frames.
class Clock {
public:
    virtual ~Clock() = default;
    // Length of the next frame in seconds, and the clock's idea of time since start-up.
    virtual float NextFrameSeconds() = 0;
    virtual double SinceStartup() const = 0;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(float step = 1.0f / 60.0f) : step_(step) {}
    float NextFrameSeconds() override {
        elapsed_ += step_;
        return step_;
    }
    double SinceStartup() const override { return elapsed_; }
    float Step() const { return step_; }

private:
    float step_;
    double elapsed_ = 0.0;
};

class RealClock final : public Clock {
public:
    explicit RealClock(float maxFrame = 0.1f) : maxFrame_(maxFrame), start_(Now()), last_(start_) {}
    float NextFrameSeconds() override {
        auto now = Now();
        float dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return dt > maxFrame_ ? maxFrame_ : dt;
    }
    double SinceStartup() const override { return std::chrono::duration<double>(Now() - start_).count(); }

private:
    static std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
    float maxFrame_;
    std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace hl
