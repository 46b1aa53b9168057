/*
 * Turns each event into a line of JSON and appends it to a file kept open between events. file_
 * doubles as the on/off state: a failed open leaves it null, GiveUp makes it null, and reporting
 * or flushing then does nothing.
 */
#include "engine/platform/JsonLinesAnalyticsSink.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/Log.h"

namespace hl {

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::filesystem::path path) : path_(std::move(path)) {
    file_ = std::fopen(path_.c_str(), "a");
    if (file_ == nullptr) {
        log::Info("analytics", "cannot open " + path_.string() + " (" + std::strerror(errno) + "); events are dropped");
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
    log::Info("analytics", path_.string() + ": " + reason + "; events are dropped from now on");
    // Needs an open file_; clearing it afterwards keeps the destructor from closing it twice.
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace hl
