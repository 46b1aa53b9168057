// What a save costs: the text written from the player and read back, beside a plain JSON
// library's dump and parse of the very same text in the same run (the ratio is what counts, the
// machine's speed cancels out), and what the frame pays for a save against the whole write down
// to the disk. Two records: the end of an autoplayed game (tests/data/saves/end_of_game.json) and
// the same camp with 500 survivors at work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/store/SqliteStore.h"
#include "game/player/PlayerStorage.h"
#include "game/player/SaveFormat.h"

namespace {

using PlainJson = nlohmann::json;

std::string EndOfGameText() {
    std::ifstream file(std::string(HEARTHLINE_TEST_DATA_DIR) + "/saves/end_of_game.json");
    std::stringstream text;
    text << file.rdbuf();
    if (text.str().empty()) throw std::runtime_error("tests/data/saves/end_of_game.json is missing");
    return nlohmann::ordered_json::parse(text.str()).dump();
}

// The end-of-game camp with its survivors copied round to `count`, each a little further along.
std::string CampWithSurvivors(std::size_t count) {
    nlohmann::ordered_json camp = nlohmann::ordered_json::parse(EndOfGameText());
    auto& survivors = camp["<Injureds>k__BackingField"];
    const nlohmann::ordered_json models = survivors;
    survivors = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < count; ++i) {
        nlohmann::ordered_json one = models[i % models.size()];
        auto& at = one["<InjuredPosition>k__BackingField"];
        at["x"] = static_cast<double>(static_cast<float>(at["x"].get<double>() + 0.37 * static_cast<double>(i % 41)));
        at["z"] = static_cast<double>(static_cast<float>(at["z"].get<double>() - 0.21 * static_cast<double>(i % 29)));
        survivors.push_back(std::move(one));
    }
    // Through the game's own reader and writer, so the text is the game's form to the byte.
    auto read = hl::game::ReadPlayerSave(camp.dump());
    if (!read) throw std::runtime_error("the 500-survivor camp does not read: " + read.error);
    return hl::game::WritePlayerSave(*read.player);
}

const std::string& Text(int which) {
    static const std::string endOfGame = EndOfGameText();
    static const std::string crowd = CampWithSurvivors(500);
    return which == 0 ? endOfGame : crowd;
}

void Label(benchmark::State& state, const std::string& text) {
    state.SetLabel((state.range(0) == 0 ? "end of game, " : "500 survivors, ") + std::to_string(text.size()) + " bytes");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_SaveWrite(benchmark::State& state) {
    const std::string& text = Text(static_cast<int>(state.range(0)));
    auto player = std::move(hl::game::ReadPlayerSave(text).player);
    for (auto _ : state) benchmark::DoNotOptimize(hl::game::WritePlayerSave(*player));
    Label(state, text);
}
BENCHMARK(BM_SaveWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SaveWritePlainDomDump(benchmark::State& state) {
    const std::string& text = Text(static_cast<int>(state.range(0)));
    const PlainJson document = PlainJson::parse(text);
    for (auto _ : state) benchmark::DoNotOptimize(document.dump());
    Label(state, text);
}
BENCHMARK(BM_SaveWritePlainDomDump)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SaveRead(benchmark::State& state) {
    const std::string& text = Text(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto read = hl::game::ReadPlayerSave(text);
        if (!read || !read.repairs.empty()) state.SkipWithError("the record does not read plainly");
        benchmark::DoNotOptimize(read.player.get());
    }
    Label(state, text);
}
BENCHMARK(BM_SaveRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SaveReadPlainDomParse(benchmark::State& state) {
    const std::string& text = Text(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PlainJson::parse(text));
    Label(state, text);
}
BENCHMARK(BM_SaveReadPlainDomParse)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hearthline-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) directory_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    std::filesystem::path Database() const { return directory_ / "hearthline.db"; }

private:
    std::filesystem::path directory_;
};

// A loaded save store over a real database holding the record.
struct LoadedStorage {
    explicit LoadedStorage(const std::string& text) : store(scratch.Database()) {
        store.SetString("_playerSave", text);
        storage.SetStore(&store);
        storage.LoadPlayer();
    }
    // A change the text shows, so that every save writes.
    void Touch(std::int64_t& tick) { storage.ConcretePlayer().SetDateLastRateTry(hl::game::JsonDateTime(++tick)); }

    ScratchFolder scratch;
    hl::SqliteStore store;
    hl::game::PlayerStorage storage;
};

// A save that waits until it is in the database: text, transaction and full sync.
void BM_SaveCommitted(benchmark::State& state) {
    const std::string& text = Text(static_cast<int>(state.range(0)));
    LoadedStorage loaded(text);
    std::int64_t tick = 0;
    for (auto _ : state) {
        loaded.Touch(tick);
        if (!loaded.storage.SavePlayer()) state.SkipWithError("not saved");
    }
    Label(state, text);
}
BENCHMARK(BM_SaveCommitted)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What a frame pays for a save: the text, handed to the writer thread (saves asked for faster
// than the disk takes them are folded into the newest).
void BM_SaveOnFrame(benchmark::State& state) {
    const std::string& text = Text(static_cast<int>(state.range(0)));
    LoadedStorage loaded(text);
    std::int64_t tick = 0;
    for (auto _ : state) {
        loaded.Touch(tick);
        loaded.storage.RequestSave();
    }
    // Outside the timed loop: the writes still running are the writer thread's business.
    if (!loaded.storage.WaitForSaves()) state.SkipWithError("not saved");
    Label(state, text);
}
BENCHMARK(BM_SaveOnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
