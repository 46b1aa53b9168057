#pragma once
// The log. Every line starts with its subsystem, one tag per subsystem: "[store] opened /path".
// Info says what happened; Warn says something was wrong and was repaired or worked around
// ("[save] warning: repaired the saved player: ..."); Error says something did not work and the
// game goes on without it ("[audio] error: Problem with SoundManager - ...").
#include <functional>
#include <string>
#include <string_view>

namespace hl::log {

using Sink = std::function<void(std::string_view line)>;

void Info(std::string_view subsystem, std::string_view message);
void Warn(std::string_view subsystem, std::string_view message);
void Error(std::string_view subsystem, std::string_view message);
// Replaces where lines go (stderr by default); returns the previous sink. Tests capture with it.
Sink SetSink(Sink sink);

}  // namespace hl::log
