#pragma once
// RunLog: what a window run prints also goes to a file, so a player who started the game from the
// desktop's launcher (no terminal) has something to attach to a bug report. The file is
// $XDG_STATE_HOME/hearthline/hearthline.log (else ~/.local/state/hearthline/); the previous run's
// file is kept beside it as hearthline.log.1, and a file stops growing at kMaxLogBytes so a long
// session cannot fill the disk.
//
// While a RunLog lives, std::cout and std::cerr write to the terminal and to the file, and so does
// the engine's log. Only one copy of the game keeps the log at a time: a second copy (which the
// save folder's lock will refuse anyway) leaves the first one's file alone.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <streambuf>

#include "engine/core/Log.h"

namespace hl::app {

constexpr std::size_t kMaxLogBytes = 512 * 1024;

// The game's state folder (the log, the window's last place): $XDG_STATE_HOME/hearthline, else
// $HOME/.local/state/hearthline; nothing when neither is set (a relative XDG_STATE_HOME is ignored,
// as the base directory rules say).
std::optional<std::filesystem::path> DefaultStateFolder();

class RunLog {
public:
    // Opens `folder`/hearthline.log after moving the last one aside. Nothing when the folder cannot
    // be made or written, or another copy holds the log; the game runs on without a file then.
    static std::unique_ptr<RunLog> Open(const std::filesystem::path& folder);
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    const std::filesystem::path& File() const { return file_; }

private:
    class Tee;
    RunLog(std::filesystem::path file, int lockFd);
    std::filesystem::path file_;
    int lockFd_ = -1;
    std::ofstream out_;
    std::unique_ptr<Tee> teeOut_, teeErr_;
    std::streambuf* oldOut_ = nullptr;
    std::streambuf* oldErr_ = nullptr;
    log::Sink oldSink_;
};

}  // namespace hl::app
