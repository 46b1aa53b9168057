#pragma once
// JsonLinesAnalyticsSink: analytics for desktop and headless runs, one JSON object per line in a
// local file, e.g.  {"event":"level_start","params":{"level_number":"3"}}
// Parameters keep the order they were reported in.
//
// The file is opened for appending, so runs add to one history. Each event is handed to the
// operating system as soon as it is reported (no fsync: analytics are not worth a disk sync).
//
// Analytics must never stop the game: a path that cannot be opened, or a write that fails later,
// logs one line through hl::log::Error("analytics", ...) and from then on events are dropped.
// Text that is not valid UTF-8 is written with replacement characters rather than refused.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/AnalyticsSink.h"

namespace hl {

class JsonLinesAnalyticsSink final : public AnalyticsSink {
public:
    explicit JsonLinesAnalyticsSink(std::filesystem::path path);
    ~JsonLinesAnalyticsSink() override;
    JsonLinesAnalyticsSink(const JsonLinesAnalyticsSink&) = delete;
    JsonLinesAnalyticsSink& operator=(const JsonLinesAnalyticsSink&) = delete;

    void ReportEvent(const std::string& name, const AnalyticsParams& params) override;
    void Flush() override;

    // False once events are being dropped (the file never opened, or a write failed).
    bool IsWriting() const { return file_ != nullptr; }

private:
    void GiveUp(const std::string& reason);

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
};

}  // namespace hl
