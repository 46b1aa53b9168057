#include "game/player/SaveTools.h"

#include <array>
#include <exception>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/platform/AtomicFileWrite.h"
#include "game/core/GameBaseParameters.h"
#include "game/player/CampCounts.h"
#include "game/player/SaveBackup.h"
#include "game/player/SaveChecksum.h"
#include "game/player/SaveFormat.h"

namespace hl::game {
namespace {

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

SaveToolResult Failed(std::string message) { return {false, std::move(message)}; }

}  // namespace

SaveToolResult ExportSave(const hl::KeyValueStore& store, const std::string& filePath, std::string_view saveKey) {
    std::optional<std::string> text;
    try {
        text = store.Find(std::string(saveKey));
    } catch (const std::exception& e) {
        return Failed("could not read " + Quoted(saveKey) + " from the store: " + e.what());
    }
    if (!text || text->empty()) return Failed("there is no saved player under " + Quoted(saveKey));
    // Only a regular file or a new path is written, and atomically, so an interrupted export never
    // leaves half a file where a good backup used to be, and a link or a device is never replaced.
    if (FileWriteResult written = WriteFileAtomically(filePath, *text); !written) {
        const char* outcome = written.replaced ? "" : "; nothing was written";
        return Failed("could not write " + filePath + ": " + written.reason + outcome);
    }
    return {true, "exported the saved player to " + filePath};
}

SaveToolResult ImportSave(hl::KeyValueStore& store, std::string_view text, std::string_view saveKey,
                          std::chrono::system_clock::time_point now) {
    PlayerReadResult read = ReadPlayerSave(text);
    if (!read) return Failed("the text is not a save the game can use, nothing was changed: " + read.error);
    // Values are repaired, but a member that is not there cannot be: a text without its
    // technologies or its hearth would start a camp that never moves.
    if (!read.missing.empty())
        return Failed("the text is not a whole save, nothing was changed: it lacks " + read.missing.front() +
                      (read.missing.size() > 1 ? " (and " + std::to_string(read.missing.size() - 1) + " more members)" : ""));
    // The game's own configuration is not at hand here; the next start checks the busy count
    // against it again.
    RepairCampCounts(*read.player, GameBaseParameters().MaxBusyInjured(), read.repairs);
    const std::string key(saveKey);
    const std::string previousKey = PreviousSaveKey(saveKey);
    try {
        std::string message = "imported the saved player";
        std::optional<std::string> current = store.Find(key);
        const std::optional<std::string> currentChecksum = store.Find(ChecksumKey(key));
        if (current && !current->empty()) {
            std::string backupKey = FreeBackupKey(store, saveKey, "replaced", now);
            store.SetString(backupKey, *current);
            message += "; the save it replaced is kept under " + Quoted(backupKey);
        }
        // The camp it replaces becomes the save before it, in the same write, so that a damaged
        // import falls back to that camp rather than to an older generation of it. A camp that was
        // already damaged keeps the checksum it fails, so moving it does not make it look whole.
        const std::string replaced = current.value_or("");
        const std::string replacedChecksum = CheckSaveText(replaced, currentChecksum) == ChecksumVerdict::Mismatch
                                                 ? *currentChecksum
                                                 : SaveChecksum(replaced);
        const std::string imported = WritePlayerSave(*read.player);
        const std::array<hl::StoreEntry, 4> generations = {
            hl::StoreEntry{key, imported}, hl::StoreEntry{ChecksumKey(key), SaveChecksum(imported)},
            hl::StoreEntry{previousKey, replaced}, hl::StoreEntry{ChecksumKey(previousKey), replacedChecksum}};
        store.SetStrings(generations);
        for (const std::string& repair : read.repairs) message += "\n  repaired " + repair;
        return {true, message};
    } catch (const std::exception& e) {
        return Failed("could not store the imported player: " + std::string(e.what()));
    }
}

SaveToolResult NewGame(hl::KeyValueStore& store, std::string_view saveKey, std::chrono::system_clock::time_point now) {
    // The game falls back to the generations behind the newest, so they go aside too: a new game
    // must not come back as the old camp.
    const std::string generations[] = {std::string(saveKey), PreviousSaveKey(saveKey), OlderSaveKey(saveKey)};
    const char* const described[] = {"the saved player is kept under ", "the save before it under ",
                                     "the older save under "};
    try {
        std::vector<hl::StoreEntry> copies;
        std::string message;
        for (std::size_t g = 0; g < std::size(generations); ++g) {
            std::optional<std::string> text = store.Find(generations[g]);
            if (!text || text->empty()) continue;
            copies.emplace_back(FreeBackupKey(store, generations[g], "newgame", now), *text);
            message += (message.empty() ? "" : ", ") + std::string(described[g]) + Quoted(copies.back().first);
        }
        if (copies.empty()) return {true, "there is no saved player; the next start creates a new one"};
        store.SetStrings(copies);
        // The oldest generation first: a stop between the deletes leaves the newest save loading,
        // never one behind it. The checksums go last; a text without one still loads.
        for (auto key = std::rbegin(generations); key != std::rend(generations); ++key) store.DeleteKey(*key);
        for (const std::string& key : generations) store.DeleteKey(ChecksumKey(key));
        message += "; the next start creates a new one";
        // Every new game kept its camps for ever, and the database grew with each. The copies of
        // the last few are kept; their names hold the date, so the oldest sort first.
        int removed = 0;
        for (const std::string& key : generations) {
            const std::vector<std::string> kept = store.KeysStartingWith(key + ".newgame.");
            for (std::size_t i = 0; i + kKeptNewGameCopies < kept.size(); ++i, ++removed) store.DeleteKey(kept[i]);
        }
        if (removed > 0)
            message += "; removed " + std::to_string(removed) + " copies of older new games (those of the last " +
                       std::to_string(kKeptNewGameCopies) + " are kept)";
        return {true, message};
    } catch (const std::exception& e) {
        return Failed("could not set the saved player aside: " + std::string(e.what()));
    }
}

}  // namespace hl::game
