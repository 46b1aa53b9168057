#pragma once
// A write-ahead log read frame by frame on its raw bytes. SQLite replays a log only up to its
// first frame that fails its checksum and treats a log whose header fails as empty; either way
// every commit after the damage is dropped without a word, and the next write wipes the log. Read
// here first, such a log is told, and the pages of all its commits are laid over the database's
// bytes so that the newest records can still be taken from them.
//
// A frame belongs to the log when it carries the header's salts (a frame left from before the log
// last restarted carries older ones and is not part of it). A bad frame with no commit frame after
// it, where a killed write stopped (the last commit's own frame among them), is no damage: that
// commit never returned.
#include <cstdint>
#include <string>
#include <string_view>

namespace hl::sqlite_wal {

struct WalReading {
    // What is wrong with the log, or empty when SQLite will replay every commit it holds.
    std::string problem;
    int frames = 0;         // frames carrying the log's salts
    int commits = 0;        // of them, commit frames
    int firstBadFrame = 0;  // 1-based; 0 when every frame checks
    std::uint32_t pageSize = 0;
};

// Reads `wal` (the log file's bytes).
WalReading ReadWal(std::string_view wal);

// The database image with every frame of the log up to its last commit frame laid over it, in log
// order, damaged frames included (the records keep checksums of their own, which tell a page the
// damage hit). `database` is the database file's bytes.
std::string ImageWithLog(std::string_view database, std::string_view wal, const WalReading& reading);

}  // namespace hl::sqlite_wal
