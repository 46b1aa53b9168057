// Saves are written on a thread of their own. These tests hold them to what a player relies on:
// a frame never waits for the disk, saves land in the order they were asked for (the ones that
// waited folded into the newest), a quit waits until the last one is in, and a failing store says
// so once and is tried again at the next save.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerStorage.h"
#include "game/player/SaveBackup.h"
#include "game/player/SaveFormat.h"
#include "game/player/SaveWriterThread.h"
#include "tests/game/player/FakeKeyValueStore.h"

namespace hl::game {
namespace {

// A store whose writes can be held at a gate, made slow, or made to fail, and which remembers
// every transaction it took, in order.
class SlowStore final : public hl::KeyValueStore {
public:
    struct Write {
        std::string text;
        std::string previous;
    };

    std::chrono::milliseconds delay{0};

    void Close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Waits until a write is held at the closed gate.
    void AwaitHeldWrite() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    void FailWrites(bool fail, hl::StoreErrorKind kind = hl::StoreErrorKind::Busy) {
        std::lock_guard lock(mutex_);
        inner_.failWrites = fail;
        inner_.writeFailure = kind;
    }
    std::vector<Write> Writes() {
        std::lock_guard lock(mutex_);
        return writes_;
    }

    std::string GetString(const std::string& key, const std::string& fallback) const override {
        std::lock_guard lock(mutex_);
        return inner_.GetString(key, fallback);
    }
    std::optional<std::string> Find(const std::string& key) const override {
        std::lock_guard lock(mutex_);
        return inner_.Find(key);
    }
    bool HasKey(const std::string& key) const override { return Find(key).has_value(); }
    std::vector<std::string> KeysStartingWith(const std::string& prefix) const override {
        std::lock_guard lock(mutex_);
        return inner_.KeysStartingWith(prefix);
    }
    void SetString(const std::string& key, const std::string& value) override {
        std::lock_guard lock(mutex_);
        inner_.SetString(key, value);
    }
    void SetStrings(std::span<const hl::StoreEntry> entries) override {
        std::this_thread::sleep_for(delay);
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        held_ = false;
        inner_.SetStrings(entries);
        Write write;
        for (const auto& [key, value] : entries) {
            if (key == "_playerSave") write.text = value;
            if (key == "_playerSave.previous") write.previous = value;
        }
        writes_.push_back(std::move(write));
    }
    void DeleteKey(const std::string& key) override {
        std::lock_guard lock(mutex_);
        inner_.DeleteKey(key);
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    bool held_ = false;
    testing::FakeKeyValueStore inner_;
    std::vector<Write> writes_;
};

class SaveWriterThreadTest : public ::testing::Test {
protected:
    SlowStore store;
    PlayerStorage storage;
    std::vector<std::string> logLines;
    hl::log::Sink previousSink;

    void SetUp() override {
        previousSink = hl::log::SetSink([this](std::string_view line) { logLines.emplace_back(line); });
        storage.SetStore(&store);
        storage.LoadPlayer();
        logLines.clear();
    }
    void TearDown() override {
        storage.SetStore(nullptr);  // the writer's last save is in before the store goes
        hl::log::SetSink(previousSink);
    }

    // A change every save text shows; answers the text it makes.
    std::string Touch(std::int64_t tick) {
        storage.ConcretePlayer().SetDateLastRateTry(JsonDateTime(tick));
        return WritePlayerSave(storage.ConcretePlayer());
    }
    std::size_t LinesWith(const std::string& part) const {
        return static_cast<std::size_t>(std::count_if(logLines.begin(), logLines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }
};

TEST_F(SaveWriterThreadTest, ASaveAskedForWhileTheDiskIsBusyReturnsAtOnceAndTheWaitingOnesFoldIntoTheNewest) {
    store.Close();
    const std::string first = Touch(1);
    storage.RequestSave();
    store.AwaitHeldWrite();  // the first save is inside its transaction, held there
    std::string newest;
    for (std::int64_t tick = 2; tick <= 10; ++tick) {
        newest = Touch(tick);
        storage.RequestSave();  // returns with the disk still busy: the frame goes on
    }
    EXPECT_TRUE(store.Writes().empty());
    store.Open();
    EXPECT_TRUE(storage.WaitForSaves());

    const std::vector<SlowStore::Write> writes = store.Writes();
    ASSERT_EQ(writes.size(), 2u) << "the nine saves that waited are one write of the newest";
    EXPECT_EQ(writes[0].text, first);
    EXPECT_EQ(writes[0].previous, "") << "a new player had no save before";
    EXPECT_EQ(writes[1].text, newest);
    EXPECT_EQ(writes[1].previous, first) << "the previous generation is the save the store held";
}

TEST_F(SaveWriterThreadTest, UnderASlowDiskSavesLandInTheOrderTheyWereAskedForAndEachKeepsTheOneBefore) {
    store.delay = std::chrono::milliseconds(2);
    std::vector<std::string> asked;
    for (std::int64_t tick = 1; tick <= 40; ++tick) {
        asked.push_back(Touch(tick));
        storage.RequestSave();
        if (tick % 7 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));  // let some land
    }
    EXPECT_TRUE(storage.WaitForSaves());

    const std::vector<SlowStore::Write> writes = store.Writes();
    ASSERT_FALSE(writes.empty());
    std::size_t lastIndex = 0;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        auto at = std::find(asked.begin(), asked.end(), writes[i].text);
        ASSERT_NE(at, asked.end()) << "write " << i << " is no text that was asked for";
        const auto index = static_cast<std::size_t>(at - asked.begin());
        if (i > 0) {
            EXPECT_GT(index, lastIndex) << "write " << i << " landed after a later save";
            EXPECT_EQ(writes[i].previous, writes[i - 1].text) << "write " << i;
        }
        lastIndex = index;
    }
    EXPECT_EQ(writes.back().text, asked.back());
    EXPECT_EQ(store.GetString("_playerSave", ""), asked.back());
}

// The next text is written into the room an old one left, so that a big camp's save takes no
// fresh memory on the frame: that room must come back empty, and a shorter text written into it
// must be stored as itself.
TEST(SaveWriterSpareBuffer, TheRoomOfAReplacedTextComesBackEmptyAndAShortTextInItIsStoredWhole) {
    testing::FakeKeyValueStore store;
    SaveWriterThread writer(store, "_playerSave", "", false);
    EXPECT_TRUE(writer.TakeSpareBuffer().empty()) << "nothing written yet";
    const std::string big(100000, 'a');
    writer.Write(big);
    writer.Write(std::string(100000, 'b'));
    ASSERT_TRUE(writer.Wait());
    writer.Write(std::string(100000, 'c'));  // replaces a committed text: its room is spare
    ASSERT_TRUE(writer.Wait());
    std::string room = writer.TakeSpareBuffer();
    EXPECT_TRUE(room.empty());
    EXPECT_GE(room.capacity(), big.size());
    room += "short";
    writer.Write(std::move(room));
    ASSERT_TRUE(writer.Wait());
    EXPECT_EQ(store.GetString("_playerSave", ""), "short");
    EXPECT_EQ(store.GetString(PreviousSaveKey("_playerSave"), ""), std::string(100000, 'c'));
}

TEST_F(SaveWriterThreadTest, AFailingStoreSaysSoOnceAndTheNextSaveTriesAgain) {
    const std::string kept = Touch(1);
    ASSERT_TRUE(storage.SavePlayer());

    store.FailWrites(true);
    for (std::int64_t tick = 2; tick <= 4; ++tick) {
        Touch(tick);
        storage.RequestSave();
        EXPECT_FALSE(storage.WaitForSaves());
    }
    EXPECT_EQ(LinesWith("[save] error: not saved now: the database is locked"), 1u) << ::testing::PrintToString(logLines);
    EXPECT_EQ(store.GetString("_playerSave", ""), kept);

    // Nothing changed since the failed save, and yet it is written: the store does not hold it.
    store.FailWrites(false);
    const std::string latest = WritePlayerSave(storage.ConcretePlayer());
    EXPECT_TRUE(storage.SavePlayer());
    EXPECT_EQ(store.GetString("_playerSave", ""), latest);
    EXPECT_EQ(store.GetString("_playerSave.previous", ""), kept);

    // A failure after a success is news again; the frame's look at the writer reports it without
    // another save being asked for.
    store.FailWrites(true, hl::StoreErrorKind::ReadOnly);
    Touch(5);
    storage.RequestSave();
    for (int i = 0; i < 5000 && LinesWith("[save] error: not saved: writing") == 0; ++i) {
        storage.ReportFinishedSaves();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(LinesWith("[save] error: not saved: writing \"_playerSave\" failed, the database is read-only"), 1u);
    EXPECT_FALSE(storage.WaitForSaves());
    EXPECT_EQ(LinesWith("[save] error: not saved"), 2u);
}

TEST_F(SaveWriterThreadTest, LoadingAgainReadsTheSaveTheWriterWasStillWriting) {
    store.delay = std::chrono::milliseconds(20);
    Touch(77);
    storage.RequestSave();
    storage.LoadPlayer();
    EXPECT_EQ(storage.ConcretePlayer().DateLastRateTry().value, 77);
}

// The game flow on the save store: frames hand saves over, a quit, a pause and the flow's end
// wait until the text is in the store.
TEST_F(SaveWriterThreadTest, TheFrameNeverWaitsForTheDiskAndQuitPauseAndTeardownWaitForTheLastSave) {
    auto scene = std::make_unique<Scene>();
    GameManager* flow = scene->CreateObject("Flow")->AddComponent<GameManager>();
    flow->playerStorageSO = &storage;
    storage.LoadPlayer();  // the flow hears that the player is loaded
    ASSERT_TRUE(flow->PlayerIsLoaded());

    store.Close();
    storage.ConcretePlayer().AddUpgradeTechnology(TechnologyType::Forge, false);
    const std::string upgraded = WritePlayerSave(storage.ConcretePlayer());
    scene->Step(1.0f / 60);  // saves the change and returns with the write held at the gate
    store.AwaitHeldWrite();
    store.Open();
    EXPECT_TRUE(storage.WaitForSaves());
    EXPECT_EQ(store.GetString("_playerSave", ""), upgraded);

    store.delay = std::chrono::milliseconds(30);
    const std::string quitting = Touch(1);
    scene->ApplicationQuit();
    EXPECT_EQ(store.GetString("_playerSave", ""), quitting) << "the quit returned before its save was in";
    const std::string pausing = Touch(2);
    scene->ApplicationPause(true);
    EXPECT_EQ(store.GetString("_playerSave", ""), pausing) << "the pause returned before its save was in";
    const std::string ending = Touch(3);
    scene.reset();
    EXPECT_EQ(store.GetString("_playerSave", ""), ending) << "the flow's end returned before its save was in";
}

}  // namespace
}  // namespace hl::game
