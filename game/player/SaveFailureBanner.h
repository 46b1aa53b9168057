#pragma once
// SaveFailureBanner: while the camp's saves do not reach the disk (a full disk, a read-only
// file, a database another program holds), a line across the top of the screen says so and why.
// A player who is not told plays on for an hour that the next start does not remember. The store
// tries again at every save; the banner goes as soon as one goes in.
//
// Drawn on the scene's OverlayText pass (none: nothing is drawn), read from the save store each
// pass, so it follows every save without a subscription of its own.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/ScreenRect.h"

namespace hl {
class OverlayText;
}

namespace hl::game {

class PlayerStorage;

class SaveFailureBanner : public Component {
public:
    PlayerStorage* playerStorageSO = nullptr;
    // Overlay pixels of the first line, below the info bar; the next lines follow it down.
    ScreenRect bannerRect{24, 100, 492, 28};
    int fontSize = 22;
    Color textColor{0.8f, 0.08f, 0.04f, 1};

    void OnEnabled() override;
    void OnDisabled() override;
    void Draw(OverlayText& overlay);

    // The lines the banner shows for a store's "not saved ..." line (short enough for a phone
    // held upright); none when it is empty.
    static std::vector<std::string> BannerLines(std::string_view notSavedReason);

private:
    OverlayText* overlay_ = nullptr;  // the pass this component is subscribed to
};

}  // namespace hl::game
