// The save reader on any text: it reads or refuses with a reason, never crashes or throws, and a
// save it reads is one the game can write and read again to the very same text. A save that does
// not survive its own round trip would change every time the game starts.
#include <string>

#include "fuzz/FuzzCheck.h"
#include "game/player/SaveFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hl::game;
    PlayerReadResult read = ReadPlayerSave(hl::fuzz::AsText(data, size));
    if (!read) {
        if (read.error.empty()) hl::fuzz::Fail("a refused save gave no reason");
        return 0;
    }
    const std::string written = WritePlayerSave(*read.player);
    PlayerReadResult again = ReadPlayerSave(written);
    if (!again) hl::fuzz::Fail("the game's own save text does not read: " + again.error + "\n" + written);
    const std::string rewritten = WritePlayerSave(*again.player);
    if (rewritten != written)
        hl::fuzz::Fail("the save text changed on a round trip:\n" + written + "\n" + rewritten);
    return 0;
}
