#pragma once
// Info-level log. Every line starts with its subsystem: "[store] opened /path".
#include <functional>
#include <string>
#include <string_view>

namespace hl::log {

using Sink = std::function<void(std::string_view line)>;

void Info(std::string_view subsystem, std::string_view message);
// Replaces where lines go (stderr by default); returns the previous sink. Tests capture with it.
Sink SetSink(Sink sink);

}  // namespace hl::log
