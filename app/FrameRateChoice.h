#pragma once
// FrameRateChoice: how many frames a second the window aims at. With --fps-cap the cap is the
// rate, always. Without it the window is battery-minded: the busy rate (60) while the player is
// doing something (a press, a drag, the wheel or a key within the last second: a panel a tap
// opened slides in meanwhile) or the camera moves or zooms (a fling's drift, a camera tween), and
// the calm rate (30) otherwise, for a camp that runs itself. Survivors walking and trees shaking
// at 30 frames a second look the same to a person watching; a drag or the view gliding would not.
// (The world's own tweens play nearly all the time in a working camp, so they do not count.)
//
//     FrameRateChoice rate(options.fpsCap, !options.fpsCapGiven);
//     each frame:  rate.Observe(now, inputThisFrame, view.CameraMoved());
//                  pacer.Wait(rate.Rate());
namespace hl::app {

class FrameRateChoice {
public:
    static constexpr int kBusyRate = 60;
    static constexpr int kCalmRate = 30;
    // Input keeps the busy rate this long after it stops, so a fling or a double tap stays smooth.
    static constexpr double kBusyAfterInputSeconds = 1.0;

    // `cap`: frames a second at most, 0 for none. `calmWhenIdle`: the battery-minded choice above;
    // false keeps `cap` (the player asked for it).
    FrameRateChoice(int cap, bool calmWhenIdle) : cap_(cap), calm_(calmWhenIdle) {}

    // Once a frame. `nowSeconds` is any steady clock in seconds.
    void Observe(double nowSeconds, bool inputThisFrame, bool cameraMoved);
    // The rate to pace the next frame at; 0: not paced at all.
    int Rate() const { return rate_ == 0 ? cap_ : rate_; }
    // Whether the last observed frame was calm (paced at the calm rate by choice).
    bool Calm() const { return calm_ && rate_ == kCalmRate; }

private:
    int cap_;
    bool calm_;
    int rate_ = 0;  // 0 until the first observation: the cap
    double lastInput_ = -1e9;
};

}  // namespace hl::app
