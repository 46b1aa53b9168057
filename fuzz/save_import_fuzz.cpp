// --import-save on any text, into a store that already holds a good save: a refused text leaves
// the store exactly as it was, and an accepted one leaves a save the game reads, with the save
// it replaced kept under its backup key.
#include <chrono>
#include <string>

#include "engine/store/MemoryStore.h"
#include "fuzz/FuzzCheck.h"
#include "game/player/SaveFormat.h"
#include "game/player/SaveTools.h"

namespace {

const std::string& GoodSave() {
    static const std::string text = hl::game::WritePlayerSave(hl::game::Player());
    return text;
}

const std::string kBackupKey = "_playerSave.replaced.2024-03-01T08:00:00Z";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace hl::game;
    const std::string key(kPlayerSaveKey);
    hl::MemoryStore store;
    store.SetString(key, GoodSave());
    const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1709280000));  // 2024-03-01T08:00Z

    SaveToolResult result = ImportSave(store, hl::fuzz::AsText(data, size), kPlayerSaveKey, now);
    if (result.message.empty()) hl::fuzz::Fail("the import said nothing");
    if (!result.ok) {
        if (store.Find(key) != GoodSave()) hl::fuzz::Fail("a refused import changed the stored save");
        if (store.HasKey(kBackupKey)) hl::fuzz::Fail("a refused import left a backup: " + result.message);
        return 0;
    }
    std::optional<std::string> stored = store.Find(key);
    if (!stored) hl::fuzz::Fail("an accepted import left no save");
    PlayerReadResult read = ReadPlayerSave(*stored);
    if (!read) hl::fuzz::Fail("an accepted import stored a save that does not read: " + read.error);
    if (WritePlayerSave(*read.player) != *stored) hl::fuzz::Fail("the stored save is not in the game's own form");
    if (store.Find(kBackupKey) != GoodSave()) hl::fuzz::Fail("the replaced save was not kept: " + result.message);
    return 0;
}
