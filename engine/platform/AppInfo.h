#pragma once
#include <string>

namespace hl {

// Facts about the running application.
class AppInfo {
public:
    virtual ~AppInfo() = default;
    virtual std::string Version() const = 0;
    // Keep the screen from dimming while the game runs.
    virtual void KeepScreenAwake(bool awake) = 0;
};

}  // namespace hl
