#include "app/RunLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>

namespace hl::app {

namespace fs = std::filesystem;

// Writes each character to the terminal's buffer and to the file, until the file holds `limit`
// bytes; then one closing line says the rest went only to the terminal.
class RunLog::Tee : public std::streambuf {
public:
    Tee(std::streambuf* terminal, std::ofstream& file, std::size_t& written)
        : terminal_(terminal), file_(file), written_(written) {}

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        if (written_ < kMaxLogBytes) {
            file_.put(static_cast<char>(c));
            if (++written_ == kMaxLogBytes) file_ << "\n[log] the log stops here; it is kept small\n";
            if (c == '\n') file_.flush();  // a crash must not take the last lines with it
        }
        return terminal_->sputc(static_cast<char>(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i)
            if (overflow(static_cast<unsigned char>(s[i])) == traits_type::eof()) return i;
        return n;
    }
    int sync() override { return terminal_->pubsync(); }

private:
    std::streambuf* terminal_;
    std::ofstream& file_;
    std::size_t& written_;
};

namespace {
std::size_t gWritten = 0;  // shared by both streams: one file, one limit
}  // namespace

std::optional<fs::path> DefaultStateFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state && fs::path(state).is_absolute())
        return fs::path(state) / "hearthline";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/state/hearthline";
    return std::nullopt;
}

std::unique_ptr<RunLog> RunLog::Open(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return nullptr;
    const fs::path lockFile = folder / "hearthline.log.lock";
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return nullptr;
    }
    const fs::path file = folder / "hearthline.log";
    if (fs::exists(file, ec)) fs::rename(file, folder / "hearthline.log.1", ec);
    std::unique_ptr<RunLog> log(new RunLog(file, fd));
    if (!log->out_) return nullptr;
    return log;
}

RunLog::RunLog(fs::path file, int lockFd) : file_(std::move(file)), lockFd_(lockFd), out_(file_, std::ios::trunc) {
    if (!out_) return;
    gWritten = 0;
    teeOut_ = std::make_unique<Tee>(std::cout.rdbuf(), out_, gWritten);
    teeErr_ = std::make_unique<Tee>(std::cerr.rdbuf(), out_, gWritten);
    oldOut_ = std::cout.rdbuf(teeOut_.get());
    oldErr_ = std::cerr.rdbuf(teeErr_.get());
    // The engine writes its lines to stderr through stdio, which the streams above do not see.
    oldSink_ = log::SetSink([](std::string_view line) { std::cerr << line << '\n'; });
}

RunLog::~RunLog() {
    if (oldOut_) {
        log::SetSink(std::move(oldSink_));
        std::cout.flush();
        std::cerr.flush();
        std::cout.rdbuf(oldOut_);
        std::cerr.rdbuf(oldErr_);
    }
    out_.close();
    if (lockFd_ >= 0) ::close(lockFd_);
}

}  // namespace hl::app
