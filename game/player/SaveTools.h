#pragma once
// Save tools behind the command line (--export-save, --import-save, --new-game): back up,
// restore and reset the saved player without opening the game. See docs/saves.md.
//
// Each returns whether it did its job and a message for the person running it: what was done,
// or why nothing was. None of them throws for a bad file, a bad text or a failing store.
#include <chrono>
#include <string>
#include <string_view>

#include "engine/store/KeyValueStore.h"
#include "game/player/SaveKeys.h"

namespace hl::game {

struct SaveToolResult {
    bool ok = false;
    std::string message;
};

// Writes the saved text, as stored, to `filePath`: a new file, or a regular file it replaces
// atomically (engine/platform/AtomicFileWrite.h). Fails, writing nothing, when there is no save,
// when the path holds anything but a regular file (a symbolic link, a device, a FIFO, a socket,
// a directory), or when the file cannot be written.
SaveToolResult ExportSave(const hl::KeyValueStore& store, const std::string& filePath,
                          std::string_view saveKey = kPlayerSaveKey);

// Reads `text` with the game's own reading rules and, when it reads, stores it in the game's
// compact form; the save it replaces is kept under a backup key first. A text that does not
// read is refused with the reason, and the current save stays as it was.
SaveToolResult ImportSave(hl::KeyValueStore& store, std::string_view text, std::string_view saveKey = kPlayerSaveKey,
                          std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Keeps the current save under a backup key and removes it, so the next start creates a new
// player. Succeeds without doing anything when there is no save. Only the copies of the last
// kKeptNewGameCopies new games are kept; older ones are removed.
inline constexpr std::size_t kKeptNewGameCopies = 3;
SaveToolResult NewGame(hl::KeyValueStore& store, std::string_view saveKey = kPlayerSaveKey,
                       std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace hl::game
