#include "engine/store/SqliteWalFrames.h"

#include <vector>

#include "engine/store/SqliteFileChecks.h"

namespace hl::sqlite_wal {
namespace {

constexpr std::uint32_t kMagicBigEndian = 0x377f0683;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

bool IsPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

struct Checksum {
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;
    void Add(std::string_view bytes, bool bigEndian) {
        for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
            s0 += (bigEndian ? BigEndian32(bytes, at) : LittleEndian32(bytes, at)) + s1;
            s1 += (bigEndian ? BigEndian32(bytes, at + 4) : LittleEndian32(bytes, at + 4)) + s0;
        }
    }
};

struct Frame {
    std::size_t at;      // offset of its header in the log
    std::uint32_t page;  // 1-based page number
    bool commit;
};

// The frames that carry `salt1`/`salt2`, in log order, with whether each checks.
struct FrameWalk {
    std::vector<Frame> frames;
    std::vector<bool> checks;
};

FrameWalk Walk(std::string_view wal, std::uint32_t pageSize, std::uint32_t salt1, std::uint32_t salt2, bool bigEndian,
               Checksum running, bool headerChecks) {
    FrameWalk walk;
    bool chainIntact = headerChecks;
    for (std::size_t at = kHeaderSize; at + kFrameHeaderSize + pageSize <= wal.size(); at += kFrameHeaderSize + pageSize) {
        if (BigEndian32(wal, at + 8) != salt1 || BigEndian32(wal, at + 12) != salt2) continue;
        const std::uint32_t page = BigEndian32(wal, at);
        if (page == 0) continue;
        Checksum sum = running;
        sum.Add(wal.substr(at, 8), bigEndian);
        sum.Add(wal.substr(at + kFrameHeaderSize, pageSize), bigEndian);
        const bool checks = chainIntact && sum.s0 == BigEndian32(wal, at + 16) && sum.s1 == BigEndian32(wal, at + 20);
        // The sums run on from frame to frame; after a bad frame they run on from its stored
        // values, so one damaged frame does not condemn the frames after it.
        running.s0 = BigEndian32(wal, at + 16);
        running.s1 = BigEndian32(wal, at + 20);
        chainIntact = true;
        walk.frames.push_back({at, page, BigEndian32(wal, at + 4) != 0});
        walk.checks.push_back(checks);
    }
    return walk;
}

}  // namespace

WalReading ReadWal(std::string_view wal) {
    WalReading reading;
    if (wal.empty()) return reading;
    if (std::string header = sqlite_files::WalHeaderProblem(wal.substr(0, std::min(wal.size(), kHeaderSize)));
        !header.empty())
        reading.problem = header;
    if (wal.size() < kHeaderSize) return reading;
    const bool bigEndian = BigEndian32(wal, 0) == kMagicBigEndian;
    std::uint32_t pageSize = BigEndian32(wal, 8);
    if (!IsPageSize(pageSize)) pageSize = 4096;  // the game's; a log of another size reads as no frames
    reading.pageSize = pageSize;
    std::uint32_t salt1 = BigEndian32(wal, 16);
    std::uint32_t salt2 = BigEndian32(wal, 20);
    Checksum start{BigEndian32(wal, 24), BigEndian32(wal, 28)};
    const bool headerChecks = reading.problem.empty();
    FrameWalk walk = Walk(wal, pageSize, salt1, salt2, bigEndian, start, headerChecks);
    if (walk.frames.empty() && !headerChecks && wal.size() >= kHeaderSize + kFrameHeaderSize) {
        // A flip in the header's salts: the first frame still carries the log's own.
        salt1 = BigEndian32(wal, kHeaderSize + 8);
        salt2 = BigEndian32(wal, kHeaderSize + 12);
        walk = Walk(wal, pageSize, salt1, salt2, bigEndian, start, false);
    }
    reading.frames = static_cast<int>(walk.frames.size());
    int lastCommit = -1;
    for (std::size_t i = 0; i < walk.frames.size(); ++i) {
        if (walk.frames[i].commit) {
            ++reading.commits;
            lastCommit = static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < walk.frames.size(); ++i) {
        if (walk.checks[i]) continue;
        // A bad frame after the last commit is a write a kill cut short: nothing is lost.
        if (static_cast<int>(i) > lastCommit) break;
        reading.firstBadFrame = static_cast<int>(i) + 1;
        if (reading.problem.empty()) {
            reading.problem = "frame " + std::to_string(i + 1) + " of its " + std::to_string(walk.frames.size()) +
                              " fails its checksum, and SQLite would drop it and every commit after it";
        }
        break;
    }
    if (!reading.problem.empty() && reading.commits > 0)
        reading.problem += " (" + std::to_string(reading.commits) + " commits in it)";
    return reading;
}

std::string ImageWithLog(std::string_view database, std::string_view wal, const WalReading& reading) {
    std::string image(database);
    const std::uint32_t pageSize = reading.pageSize;
    if (pageSize == 0 || wal.size() < kHeaderSize) return image;
    const bool bigEndian = BigEndian32(wal, 0) == kMagicBigEndian;
    const bool headerChecks = sqlite_files::WalHeaderProblem(wal.substr(0, kHeaderSize)).empty();
    std::uint32_t salt1 = BigEndian32(wal, 16);
    std::uint32_t salt2 = BigEndian32(wal, 20);
    const Checksum start{BigEndian32(wal, 24), BigEndian32(wal, 28)};
    FrameWalk walk = Walk(wal, pageSize, salt1, salt2, bigEndian, start, headerChecks);
    if (walk.frames.empty() && wal.size() >= kHeaderSize + kFrameHeaderSize) {
        salt1 = BigEndian32(wal, kHeaderSize + 8);
        salt2 = BigEndian32(wal, kHeaderSize + 12);
        walk = Walk(wal, pageSize, salt1, salt2, bigEndian, start, false);
    }
    std::size_t lastCommit = walk.frames.size();
    for (std::size_t i = walk.frames.size(); i-- > 0;) {
        if (walk.frames[i].commit) {
            lastCommit = i;
            break;
        }
    }
    if (lastCommit == walk.frames.size()) return image;
    // Pages of the log's size: a database header naming another size is itself damaged.
    if (image.size() % pageSize != 0) image.resize(image.size() + pageSize - image.size() % pageSize, '\0');
    for (std::size_t i = 0; i <= lastCommit; ++i) {
        const Frame& frame = walk.frames[i];
        const std::size_t offset = std::size_t{frame.page - 1} * pageSize;
        // A page number far beyond the file is a damaged header, not a page to make room for.
        if (offset > image.size() + std::size_t{64} * pageSize) continue;
        if (image.size() < offset + pageSize) image.resize(offset + pageSize, '\0');
        image.replace(offset, pageSize, wal.substr(frame.at + kFrameHeaderSize, pageSize));
    }
    return image;
}

}  // namespace hl::sqlite_wal
