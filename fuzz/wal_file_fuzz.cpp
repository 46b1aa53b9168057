// A database file and the write-ahead log beside it, on any bytes: the log is read frame by
// frame, its commits are laid over the file, and the records are salvaged from the result. None
// of it may crash, loop or grow without bound, whatever the log's header, salts, checksums and
// page numbers say. The first two bytes say where the file ends and the log begins.
#include <string>
#include <string_view>

#include "engine/store/SqliteRecovery.h"
#include "engine/store/SqliteWalFrames.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string_view rest = hl::fuzz::AsText(data + 2, size - 2);
    const std::size_t split = std::min<std::size_t>(rest.size(), (std::size_t{data[0]} << 8 | data[1]) * 64);
    const std::string_view database = rest.substr(0, split);
    const std::string_view wal = rest.substr(split);

    const hl::sqlite_wal::WalReading reading = hl::sqlite_wal::ReadWal(wal);
    if (reading.frames < 0 || reading.commits > reading.frames || reading.firstBadFrame > reading.frames)
        hl::fuzz::Fail("the log's counts disagree");
    if (reading.firstBadFrame > 0 && reading.problem.empty()) hl::fuzz::Fail("a bad frame with no problem told");
    const std::string image = hl::sqlite_wal::ImageWithLog(database, wal, reading);
    // The log lays pages over the file, at most a little beyond its end.
    const std::size_t page = reading.pageSize == 0 ? 1 : reading.pageSize;
    if (image.size() > database.size() + 66 * page) hl::fuzz::Fail("the image grew far beyond the file");
    if (!image.empty()) hl::sqlite_recovery::SalvageImage(image);
    return 0;
}
