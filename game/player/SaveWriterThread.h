#pragma once
// SaveWriterThread: writes the player's save texts into the key-value store on a thread of its
// own, so that a frame never waits for a transaction or a sync.
//
// Every text handed over is written in the order it was handed over; a text still waiting when
// a newer one comes is dropped for it (each text is the whole camp, so the newer holds everything
// the older would have written). Each write puts the text under the save key and, in the same
// transaction, the text it replaces under the previous key, each with its checksum
// (SaveChecksum.h). A third generation, under the older key, is one from at least ten minutes of
// play before the newest: a camp gone bad that is saved again and again still has a good one
// behind it. It is replaced, by the newest save of ten or more minutes before, once per ten
// minutes of play, so it is never less than ten minutes and seldom more than twenty behind. A text
// equal to the one the key already holds is not written again. A write that fails leaves the
// store as it was, and the next text handed over (even the same one) is tried again.
//
// While this object lives its thread makes every write to the store; whoever made it reads the
// store only after Wait() (no write is then in flight) and writes nothing itself. The thread
// never logs: it notes what became of each write, and the owner reports it on its own thread
// (TakeOutcomes), so log lines keep their order and the log sink is never called from two threads.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/KeyValueStore.h"

namespace hl::game {

// What became of one write: saved (also when the text was unchanged), or the line that says why
// not ("not saved now: ..." / "not saved: ...", see docs/saves.md).
struct SaveOutcome {
    bool saved = false;
    std::string notSavedLine;
};

class SaveWriterThread {
public:
    // `committedText` is what the store holds as the newest good save (empty for none);
    // `keyHoldsCommitted` says whether `saveKey` holds it (not after an unreadable newest save
    // made the game load the previous one).
    // `playSeconds` is the play time at which the committed text was the camp (the load).
    SaveWriterThread(hl::KeyValueStore& store, std::string saveKey, std::string committedText, bool keyHoldsCommitted,
                     double playSeconds = 0.0);
    // Writes what is still waiting, then ends the thread.
    ~SaveWriterThread();
    SaveWriterThread(const SaveWriterThread&) = delete;
    SaveWriterThread& operator=(const SaveWriterThread&) = delete;

    // Hands a text over and returns at once. `playSeconds` is the camp's play time now, counted
    // by the owner; it only decides when the older generation moves on.
    // `alongside` are keys written in the same transaction as the text, also when the text is
    // unchanged (they alone are then written): what must always agree with the record.
    void Write(std::string text, double playSeconds = 0.0, std::vector<hl::StoreEntry> alongside = {});
    // An empty string with the room of a text this thread is done with, to write the next text
    // into: a camp's text is hundreds of kilobytes, and fresh memory of that size comes back
    // from the system page by page, which the frame would pay for.
    std::string TakeSpareBuffer();
    // Waits until every text handed over so far is written, skipped or failed. True when the last
    // one is in the store (also when nothing was ever handed over).
    bool Wait();
    // Outcomes of the writes finished since the last call, oldest first.
    std::vector<SaveOutcome> TakeOutcomes();
    // Whether TakeOutcomes has something; cheap enough to ask every frame.
    bool HasOutcomes() const { return hasOutcomes_.load(std::memory_order_acquire); }

    // The newest text known to be in the store and whether the save key holds it. Call only after
    // Wait(), from the owner's thread.
    const std::string& CommittedText() const { return committedText_; }
    bool KeyHoldsCommitted() const { return keyHoldsCommitted_; }

private:
    void Run();
    SaveOutcome WriteNow(const std::string& text, double playSeconds, std::vector<hl::StoreEntry> alongside);

    hl::KeyValueStore& store_;
    const std::string saveKey_;
    const std::string previousKey_;
    const std::string olderKey_;

    std::mutex mutex_;
    std::condition_variable wake_;  // the thread: a text waits, or stop
    std::condition_variable done_;  // the owner: a write finished
    std::optional<std::string> waiting_;
    std::string spare_;             // room left by a text this thread no longer needs
    std::uint64_t handedOver_ = 0;  // texts handed over so far
    std::uint64_t finished_ = 0;    // the number of the last text written, skipped or failed
    std::uint64_t waitingNumber_ = 0;
    double waitingSeconds_ = 0.0;
    std::vector<hl::StoreEntry> waitingAlongside_;
    bool lastSaved_ = true;
    bool stop_ = false;
    std::vector<SaveOutcome> outcomes_;
    std::atomic<bool> hasOutcomes_{false};
    // Changed only by the thread, under the mutex; read by the thread without it and by the owner
    // with it (or once the thread is idle).
    std::string committedText_;
    bool keyHoldsCommitted_;
    // The save that becomes the older generation once ten minutes of play have passed since it
    // was the camp. The thread's alone.
    std::string keeperText_;
    double keeperSeconds_;

    std::thread thread_;  // last: started once everything above exists
};

}  // namespace hl::game
