#pragma once
// Where analytics events go. Parameters keep the order they were given in.
#include <string>
#include <utility>
#include <vector>

namespace hl {

using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void ReportEvent(const std::string& name, const AnalyticsParams& params) = 0;
    // Sends whatever is buffered now.
    virtual void Flush() = 0;
};

}  // namespace hl
