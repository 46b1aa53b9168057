#pragma once
// The real executable started by a test: its output on one pipe, waited for line by line, sent
// signals, its exit status. A game still running when this goes is killed; no test leaves one
// behind. The binary is HEARTHLINE_APP_BINARY; the child inherits the test's environment.
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hl::test {

using GameClock = std::chrono::steady_clock;

// The game started with its stdout and stderr on one pipe, so a test can wait for a line and then
// act while it plays. A game still running when this goes is killed; no test leaves one behind.
class RunningGame {
public:
    explicit RunningGame(std::vector<std::string> args) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::dup2(fds[1], STDERR_FILENO);
            std::vector<char*> argv;
            std::string binary = HEARTHLINE_APP_BINARY;
            argv.push_back(binary.data());
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~RunningGame() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // Reads until `text` has appeared, the output ends or `limit` passes; whether it appeared.
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit) {
        const auto until = GameClock::now() + limit;
        while (output_.find(text) == std::string::npos) {
            if (!ReadSome(until)) return false;
        }
        return true;
    }
    void Signal(int signal) { ::kill(pid_, signal); }
    // The exit status, or -1 for a game that did not exit by itself within `limit` (it is killed)
    // or was ended by a signal it did not handle. Reads the rest of the output on the way.
    int Wait(std::chrono::milliseconds limit) {
        const auto until = GameClock::now() + limit;
        while (ReadSome(until)) {
        }
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (GameClock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                status_ = status;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        status_ = status;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Started() const { return pid_ > 0 && out_ >= 0; }
    const std::string& Output() const { return output_; }

private:
    // False at the end of the output or when the time is up.
    bool ReadSome(GameClock::time_point until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - GameClock::now()).count();
        if (left <= 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::optional<int> status_;
    std::string output_;
};

// Runs the game to its end; the exit status (-1 when it had to be killed) and what it printed.
inline std::pair<int, std::string> RunToEnd(std::vector<std::string> args,
                                            std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    RunningGame game(std::move(args));
    const int status = game.Wait(limit);
    return {status, game.Output()};
}

}  // namespace hl::test
