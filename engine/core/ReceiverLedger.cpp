#include "engine/core/ReceiverLedger.h"

#include <mutex>
#include <unordered_map>

namespace hl::debug {
namespace {

struct Ledger {
    std::mutex mutex;
    std::unordered_map<const void*, std::size_t> held;
};

// Never destroyed: events with static storage release their receivers while the program exits,
// in an order no destructor here could be sure to follow.
Ledger& TheLedger() {
    static Ledger* ledger = new Ledger;
    return *ledger;
}

}  // namespace

void HoldReceiver(const void* receiver) {
    Ledger& l = TheLedger();
    std::lock_guard lock(l.mutex);
    ++l.held[receiver];
}

void ReleaseReceiver(const void* receiver) {
    Ledger& l = TheLedger();
    std::lock_guard lock(l.mutex);
    auto it = l.held.find(receiver);
    if (it == l.held.end()) return;
    if (--it->second == 0) l.held.erase(it);
}

std::size_t HeldSubscriptions(const void* receiver) {
    Ledger& l = TheLedger();
    std::lock_guard lock(l.mutex);
    auto it = l.held.find(receiver);
    return it == l.held.end() ? 0 : it->second;
}

}  // namespace hl::debug
