// The save reader on any text: it reads or refuses with a reason, never crashes or throws, and a
// save it reads is one the game can write and read again to the very same text. A save that does
// not survive its own round trip would change every time the game starts.
//
// The one-pass reader and the checking reader give the same answer to every text (the first hands
// the second whatever it does not take), and the writer gives the characters of a JSON tree's
// dump, the form every earlier save has.
#include <string>

#include "fuzz/FuzzCheck.h"
#include "game/player/SaveCheckingReader.h"
#include "game/player/SaveFormat.h"
#include "tests/game/player/DomSaveWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hl::game;
    const std::string_view text = hl::fuzz::AsText(data, size);
    PlayerReadResult read = ReadPlayerSave(text);
    PlayerReadResult checked = ReadPlayerSaveChecked(text);
    if (static_cast<bool>(read) != static_cast<bool>(checked) || read.error != checked.error ||
        read.repairs != checked.repairs)
        hl::fuzz::Fail("the one-pass reader and the checking reader disagree: \"" + read.error + "\" vs \"" +
                       checked.error + "\", " + std::to_string(read.repairs.size()) + " vs " +
                       std::to_string(checked.repairs.size()) + " repairs");
    if (!read) {
        if (read.error.empty()) hl::fuzz::Fail("a refused save gave no reason");
        return 0;
    }
    const std::string written = WritePlayerSave(*read.player);
    if (written != WritePlayerSave(*checked.player))
        hl::fuzz::Fail("the two readers read different players:\n" + written + "\n" + WritePlayerSave(*checked.player));
    if (written != testing::DomSaveWriter::Write(*read.player))
        hl::fuzz::Fail("the writer and the tree dump disagree:\n" + written + "\n" +
                       testing::DomSaveWriter::Write(*read.player));
    PlayerReadResult again = ReadPlayerSave(written);
    if (!again) hl::fuzz::Fail("the game's own save text does not read: " + again.error + "\n" + written);
    const std::string rewritten = WritePlayerSave(*again.player);
    if (rewritten != written)
        hl::fuzz::Fail("the save text changed on a round trip:\n" + written + "\n" + rewritten);
    return 0;
}
