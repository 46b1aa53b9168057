#include "engine/platform/HeadlessKeyboard.h"

namespace hl {

void HeadlessKeyboard::Press(std::string_view key) {
    // A held key repeating is not a press: only the edge counts.
    if (held_.emplace(key).second) pending_.emplace(key);
}

void HeadlessKeyboard::Release(std::string_view key) {
    if (auto it = held_.find(key); it != held_.end()) held_.erase(it);
}

void HeadlessKeyboard::Step(const Time&) {
    down_.swap(pending_);
    pending_.clear();
}

}  // namespace hl
