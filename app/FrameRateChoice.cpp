/*
 * Turns recent input and camera movement into the pacing rate that Rate() reports.
 */
#include "app/FrameRateChoice.h"

namespace hl::app {

void FrameRateChoice::Observe(double nowSeconds, bool inputThisFrame, bool cameraMoved) {
    if (!calm_ || cap_ == 0) {
        rate_ = cap_;
        return;
    }
    if (inputThisFrame) lastInput_ = nowSeconds;
    const bool busy = cameraMoved || nowSeconds - lastInput_ < kBusyAfterInputSeconds;
    // A cap under the calm rate still holds: when idle, 20 stays 20 but 60 drops to 30.
    rate_ = busy ? cap_ : (cap_ < kCalmRate ? cap_ : kCalmRate);
}

}  // namespace hl::app
