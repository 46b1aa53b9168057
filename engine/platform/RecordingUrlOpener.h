#pragma once
// RecordingUrlOpener: the headless link handler. It launches nothing, remembers every url in the
// order given, and answers true as a device that found a handler would.
#include <string>
#include <vector>

#include "engine/platform/UrlOpener.h"

namespace hl {

class RecordingUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        urls_.push_back(url);
        return true;
    }
    const std::vector<std::string>& Urls() const { return urls_; }

private:
    std::vector<std::string> urls_;
};

}  // namespace hl
