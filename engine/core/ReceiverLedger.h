#pragma once
// Debug builds count, per receiver, the subscriptions that live events hold on it, so that a
// component's destruction can check that it left every event it joined: a forgotten unsubscribe
// would otherwise leave an event calling into freed memory at its next raise. Events keep the
// count themselves (Event.h); the scene checks it once a destroyed component's memory is gone.
// Release builds keep no ledger. Safe from any thread.
#include <cstddef>

namespace hl::debug {

void HoldReceiver(const void* receiver);
void ReleaseReceiver(const void* receiver);
// How many subscriptions live events hold on `receiver`.
std::size_t HeldSubscriptions(const void* receiver);

}  // namespace hl::debug
