#include "game/player/SaveTools.h"

#include <exception>
#include <optional>
#include <vector>

#include "engine/platform/AtomicFileWrite.h"
#include "game/player/SaveBackup.h"
#include "game/core/GameBaseParameters.h"
#include "game/player/CampCounts.h"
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
    // The game's own configuration is not at hand here; the next start checks the busy count
    // against it again.
    RepairCampCounts(*read.player, GameBaseParameters().MaxBusyInjured(), read.repairs);
    const std::string key(saveKey);
    try {
        std::string message = "imported the saved player";
        std::optional<std::string> current = store.Find(key);
        if (current && !current->empty()) {
            std::string backupKey = FreeBackupKey(store, saveKey, "replaced", now);
            store.SetString(backupKey, *current);
            message += "; the save it replaced is kept under " + Quoted(backupKey);
        }
        // The camp it replaces becomes the save before it, in the same write, so that a damaged
        // import falls back to that camp rather than to an older generation of it.
        const std::array<hl::StoreEntry, 2> generations = {
            hl::StoreEntry{key, WritePlayerSave(*read.player)},
            hl::StoreEntry{PreviousSaveKey(saveKey), current.value_or("")}};
        store.SetStrings(generations);
        for (const std::string& repair : read.repairs) message += "\n  repaired " + repair;
        return {true, message};
    } catch (const std::exception& e) {
        return Failed("could not store the imported player: " + std::string(e.what()));
    }
}

SaveToolResult NewGame(hl::KeyValueStore& store, std::string_view saveKey, std::chrono::system_clock::time_point now) {
    const std::string key(saveKey);
    const std::string previousKey = PreviousSaveKey(saveKey);
    try {
        std::optional<std::string> current = store.Find(key);
        // The game falls back to the save before the newest one, so that goes aside too: a new
        // game must not come back as the old camp.
        std::optional<std::string> previous = store.Find(previousKey);
        if (previous && previous->empty()) previous.reset();
        if (!current && !previous) return {true, "there is no saved player; the next start creates a new one"};
        std::vector<hl::StoreEntry> copies;
        std::string message;
        if (current) {
            copies.emplace_back(FreeBackupKey(store, saveKey, "newgame", now), *current);
            message = "the saved player is kept under " + Quoted(copies.back().first);
        }
        if (previous) {
            copies.emplace_back(FreeBackupKey(store, previousKey, "newgame", now), *previous);
            message += std::string(message.empty() ? "the save before it is kept under " : " and the one before it under ") +
                       Quoted(copies.back().first);
        }
        store.SetStrings(copies);
        // The older generation first: a stop between the two deletes leaves the newest save
        // loading, never the one before it.
        store.DeleteKey(previousKey);
        store.DeleteKey(key);
        return {true, message + "; the next start creates a new one"};
    } catch (const std::exception& e) {
        return Failed("could not set the saved player aside: " + std::string(e.what()));
    }
}

}  // namespace hl::game
