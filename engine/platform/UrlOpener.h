#pragma once
#include <string>

namespace hl {

// Hands a link to the operating system (market page, web page).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when something was launched for it; says nothing about what the user did.
    virtual bool Open(const std::string& url) = 0;
};

}  // namespace hl
