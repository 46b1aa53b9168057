#pragma once
// SdlUrlOpener: hl::UrlOpener through SDL_OpenURL, which starts the desktop's handler (xdg-open
// here, the browser or the store app on a phone) directly, never through a shell. Only links that
// pass WhyUrlRefused (UrlCheck.h) go out; any other is refused with false and one log line
// ("[url] refused ...: why"), and so is one that SDL could not hand on.
//
// Wiring: construct one (needs no SDL subsystem), keep it alive for the session and hand it to
// scene.SetService<UrlOpener>(&opener).
#include <functional>
#include <string>

#include "engine/platform/UrlOpener.h"

namespace hl::sdl {

class SdlUrlOpener final : public UrlOpener {
public:
    // Hands a checked link to the system; false when nothing took it. The seam for tests.
    using Launcher = std::function<bool(const std::string& url)>;

    SdlUrlOpener();
    explicit SdlUrlOpener(Launcher launcher);

    bool Open(const std::string& url) override;

private:
    Launcher launcher_;
};

}  // namespace hl::sdl
