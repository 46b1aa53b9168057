#pragma once
// StaticAppInfo: application facts for headless runs. The version is whatever the owner passed in
// (usually the build's project version); keep-awake requests are remembered, not acted on.
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AppInfo.h"

namespace hl {

class StaticAppInfo final : public AppInfo {
public:
    explicit StaticAppInfo(std::string version) : version_(std::move(version)) {}

    std::string Version() const override { return version_; }
    void KeepScreenAwake(bool awake) override { keepAwakeCalls_.push_back(awake); }

    // The last request, false before any.
    bool ScreenKeptAwake() const { return !keepAwakeCalls_.empty() && keepAwakeCalls_.back(); }
    // Every request, in order.
    const std::vector<bool>& KeepAwakeCalls() const { return keepAwakeCalls_; }

private:
    std::string version_;
    std::vector<bool> keepAwakeCalls_;
};

}  // namespace hl
