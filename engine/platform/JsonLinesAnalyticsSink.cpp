#include "engine/platform/JsonLinesAnalyticsSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Log.h"

namespace hl {

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path path) : path_(std::move(path)) {
    // Appended to in place, so it cannot be written whole elsewhere and renamed; instead only a
    // regular file of its own name is ever opened: a link planted there is not followed, and a
    // FIFO is opened without waiting for a reader and then refused, like a device or a folder.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        const char* why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        log::Error("analytics", "cannot open " + path_.string() + " (" + why + "); events are dropped");
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        log::Error("analytics", "cannot open " + path_.string() + " (it is not a regular file); events are dropped");
        return;
    }
    ::fcntl(fd, F_SETFL, O_APPEND);  // a regular file never blocks; writes wait for the disk as usual
    file_ = ::fdopen(fd, "a");
    if (file_ == nullptr) {
        log::Error("analytics", "cannot open " + path_.string() + " (" + std::strerror(errno) + "); events are dropped");
        ::close(fd);
    }
}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() {
    if (file_ != nullptr) std::fclose(file_);
}

void JsonLinesAnalyticsSink::ReportEvent(const std::string& name, const AnalyticsParams& params) {
    if (file_ == nullptr) return;
    nlohmann::ordered_json line;
    line["event"] = name;
    line["params"] = nlohmann::ordered_json::object();
    // A repeated key keeps its first position but takes the last value.
    for (const auto& [key, value] : params) line["params"][key] = value;
    // The default handler throws on bad UTF-8; a stray byte in a parameter is not worth a crash.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Line breaks inside names or values are escaped by dump, so this one alone ends the record.
    text += '\n';
    // A short write skips the flush, so errno still describes the write.
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        GiveUp(std::string("cannot write to it (") + std::strerror(errno) + ")");
    }
}

void JsonLinesAnalyticsSink::Flush() {
    if (file_ != nullptr && std::fflush(file_) != 0) GiveUp(std::string("cannot write to it (") + std::strerror(errno) + ")");
}

void JsonLinesAnalyticsSink::GiveUp(const std::string& reason) {
    log::Error("analytics", path_.string() + ": " + reason + "; events are dropped from now on");
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace hl
