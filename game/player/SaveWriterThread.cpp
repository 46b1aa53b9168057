#include "game/player/SaveWriterThread.h"

#include <pthread.h>
#include <sched.h>

#include <array>
#include <csignal>
#include <exception>
#include <utility>
#include <vector>

#include "game/player/SaveBackup.h"
#include "game/player/SaveChecksum.h"

namespace hl::game {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

SaveWriterThread::SaveWriterThread(hl::KeyValueStore& store, std::string saveKey, std::string committedText,
                                   bool keyHoldsCommitted, double playSeconds)
    : store_(store),
      saveKey_(std::move(saveKey)),
      previousKey_(PreviousSaveKey(saveKey_)),
      olderKey_(OlderSaveKey(saveKey_)),
      committedText_(std::move(committedText)),
      keyHoldsCommitted_(keyHoldsCommitted),
      keeperText_(committedText_),
      keeperSeconds_(playSeconds) {
    // Ctrl-C and SIGTERM belong to the frame loop's thread (app/StopSignals): the writer is started
    // with every signal blocked, so no handler ever runs on it and no write of it is interrupted.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    thread_ = std::thread([this] { Run(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

SaveWriterThread::~SaveWriterThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SaveWriterThread::Write(std::string text, double playSeconds, std::vector<hl::StoreEntry> alongside) {
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(text);  // a text not yet started gives way to the newer one
        waitingNumber_ = ++handedOver_;
        waitingSeconds_ = playSeconds;
        waitingAlongside_ = std::move(alongside);
    }
    wake_.notify_one();
}

std::string SaveWriterThread::TakeSpareBuffer() {
    std::lock_guard lock(mutex_);
    std::string room = std::move(spare_);
    spare_ = std::string();
    room.clear();
    return room;
}

bool SaveWriterThread::Wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return finished_ == handedOver_; });
    return lastSaved_;
}

std::vector<SaveOutcome> SaveWriterThread::TakeOutcomes() {
    std::lock_guard lock(mutex_);
    hasOutcomes_.store(false, std::memory_order_release);
    return std::exchange(outcomes_, {});
}

void SaveWriterThread::Run() {
#if defined(__linux__)
    // Woken by a frame's hand-over, the writer must not take that frame's core at once (the
    // scheduler favours a task it wakes), or the frame waits for the transaction after all. As a
    // batch task it runs on a free core, or when the frame's thread next lets go of this one.
    sched_param unprioritised{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &unprioritised);
#endif
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return waiting_ || stop_; });
        if (!waiting_) return;  // stopped with nothing left to write
        std::string text = std::move(*waiting_);
        waiting_.reset();
        const std::uint64_t number = waitingNumber_;
        const double seconds = waitingSeconds_;
        std::vector<hl::StoreEntry> alongside = std::move(waitingAlongside_);
        waitingAlongside_.clear();
        lock.unlock();
        SaveOutcome outcome = WriteNow(text, seconds, std::move(alongside));
        lock.lock();
        if (outcome.saved && !(keyHoldsCommitted_ && text == committedText_)) {
            committedText_.swap(text);  // `text` now holds the replaced one
            keyHoldsCommitted_ = true;
        }
        if (text.capacity() > spare_.capacity()) spare_ = std::move(text);
        finished_ = number;
        lastSaved_ = outcome.saved;
        outcomes_.push_back(std::move(outcome));
        hasOutcomes_.store(true, std::memory_order_release);
        done_.notify_all();
    }
}

SaveOutcome SaveWriterThread::WriteNow(const std::string& text, double playSeconds,
                                       std::vector<hl::StoreEntry> alongside) {
    // Saves come often (every technology change, pause and timer tick); most change nothing.
    const bool unchanged = keyHoldsCommitted_ && text == committedText_;
    if (unchanged && alongside.empty()) return {true, {}};
    // The text being replaced stays one generation back, in the same transaction, so a record
    // damaged later falls back one save instead of to a new player.
    std::vector<hl::StoreEntry> entries;
    bool keeperIsDue = false;
    if (!unchanged) {
        entries = {hl::StoreEntry{saveKey_, text}, hl::StoreEntry{ChecksumKey(saveKey_), SaveChecksum(text)},
                   hl::StoreEntry{previousKey_, committedText_},
                   hl::StoreEntry{ChecksumKey(previousKey_), SaveChecksum(committedText_)}};
        keeperIsDue = keeperText_.empty() || playSeconds - keeperSeconds_ >= kOlderGenerationPlaySeconds;
        if (keeperIsDue && !keeperText_.empty()) {
            entries.emplace_back(olderKey_, keeperText_);
            entries.emplace_back(ChecksumKey(olderKey_), SaveChecksum(keeperText_));
        }
    }
    for (hl::StoreEntry& entry : alongside) entries.push_back(std::move(entry));
    try {
        store_.SetStrings(entries);
        if (keeperIsDue) {
            keeperText_ = text;
            keeperSeconds_ = playSeconds;
        }
        return {true, {}};
    } catch (const hl::StoreError& e) {
        if (e.IsTemporary())
            return {false, "not saved now: " + std::string(hl::DescribeStoreErrorKind(e.Kind())) + " (" + e.what() +
                               "); will retry at the next save"};
        return {false, "not saved: writing " + Quoted(saveKey_) + " failed, " +
                           std::string(hl::DescribeStoreErrorKind(e.Kind())) + " (" + e.what() + ")"};
    } catch (const std::exception& e) {
        return {false, "not saved: writing " + Quoted(saveKey_) + " failed (" + e.what() + ")"};
    } catch (...) {
        return {false, "not saved: writing " + Quoted(saveKey_) + " failed"};
    }
}

}  // namespace hl::game
