// What a save costs on this machine: one fully synced write of a save-sized record, and the read
// at start-up. Saves happen on technology changes and when the app goes to the background, so a
// write should stay well under a frame budget's worth of stutter on a phone's flash.
//
// And the save of a real camp (at the end of a game, and twenty minutes in with 500 extra
// survivors) against the plain reference: the game's writer and reader next to nlohmann's DOM
// dump and parse of the very same text, measured alternately in the same run, and the save call
// as the frame that asks for it pays (the text and the hand-over; the SQLite transaction runs on
// the writer thread).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/BenchCamp.h"
#include "bench/support/FrameStats.h"
#include "engine/store/SqliteStore.h"
#include "game/player/PlayerStorage.h"
#include "game/player/SaveFormat.h"

namespace {

class ScratchDatabase {
public:
    ScratchDatabase() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hearthline-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) directory_ = pattern;
    }
    ~ScratchDatabase() {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
    std::filesystem::path Path() const { return directory_ / "hearthline.db"; }

private:
    std::filesystem::path directory_;
};

void BM_SaveRecord(benchmark::State& state) {
    ScratchDatabase scratch;
    hl::SqliteStore store(scratch.Path());
    std::string record(static_cast<std::size_t>(state.range(0)), 'r');
    char mark = 'a';
    for (auto _ : state) {
        record[0] = mark = mark == 'z' ? 'a' : static_cast<char>(mark + 1);  // a new value each time
        store.SetString("_playerSave", record);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SaveRecord)->Arg(4 * 1024)->Arg(64 * 1024)->Arg(256 * 1024)->Unit(benchmark::kMillisecond);

void BM_LoadRecord(benchmark::State& state) {
    ScratchDatabase scratch;
    hl::SqliteStore store(scratch.Path());
    store.SetString("_playerSave", std::string(static_cast<std::size_t>(state.range(0)), 'r'));
    for (auto _ : state) benchmark::DoNotOptimize(store.GetString("_playerSave"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LoadRecord)->Arg(64 * 1024)->Arg(256 * 1024)->Unit(benchmark::kMicrosecond);

void BM_OpenStore(benchmark::State& state) {
    ScratchDatabase scratch;
    hl::SqliteStore(scratch.Path()).SetString("_playerSave", std::string(64 * 1024, 'r'));
    for (auto _ : state) {
        hl::SqliteStore store(scratch.Path());
        benchmark::DoNotOptimize(store.HasKey("_playerSave"));
    }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

template <class F>
double Microseconds(F&& f) {
    auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// range(0): 0 the end of a whole game, else that many extra survivors twenty minutes in.
// Counters (medians, microseconds): write_us (the game's text) and dom_dump_us; read_us (the
// game's reader, repairs and counts included) and dom_parse_us; write_vs_dom and read_vs_dom
// (game over reference: above 1 is slower); save_call_us and save_call_max_us (RequestSave: what
// a frame pays, the text and its hand-over to the writer thread); call_text_us (the text alone,
// timed next to each call, before and after in turns); writer_wait_us (then waiting
// for the writer's transaction); waiting_save_us (SavePlayer, the save a pause or a quit waits
// for: text and transaction); bytes; survivors.
void BM_CampSaveVsDom(benchmark::State& state) {
    const int extra = static_cast<int>(state.range(0));
    hl::bench::BenchCamp camp(extra == 0 ? "save_end" : "save_crowd");
    if (extra == 0) {
        if (!camp.PlayToEnd(150.0)) state.SkipWithError("the autoplayer did not finish the game");
    } else {
        camp.PlayMinutes(20.0);
        if (!camp.AddReadySurvivors(extra)) state.SkipWithError("the camp could not take survivors in");
        camp.PlayMinutes(10.0 / 60.0);
    }
    hl::game::PlayerStorage& storage = camp.playerStorage();
    hl::game::Player& player = storage.ConcretePlayer();
    const std::string text = hl::game::WritePlayerSave(player);
    const nlohmann::json dom = nlohmann::json::parse(text);
    const int rounds = extra == 0 ? 400 : 40;

    if (player.Injureds().empty()) {
        state.SkipWithError("the camp has no survivor to move between saves");
        return;
    }
    auto& first = *player.Injureds().front();
    std::vector<double> write, dump, read, parse, textOnly, call, wait, waiting;
    for (auto _ : state) {
        for (int i = 0; i < rounds; ++i) {
            write.push_back(Microseconds([&] { benchmark::DoNotOptimize(hl::game::WritePlayerSave(player)); }));
            dump.push_back(Microseconds([&] { benchmark::DoNotOptimize(dom.dump()); }));
            read.push_back(Microseconds([&] { benchmark::DoNotOptimize(hl::game::ReadPlayerSave(text)); }));
            parse.push_back(Microseconds([&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); }));
            // A moved survivor makes a new text, so the save really writes.
            first.SavePosition(first.InjuredPosition() + hl::Vec3{0.001f, 0, 0});
            // What the frame pays: the game's periodic and technology saves hand the text over and
            // go on. The wait that follows is the writer thread's, timed apart as what a pause or a
            // quit (the saves that wait) costs.
            // Against its text alone, the two in turns so that each finds the caches as warm as
            // the other does.
            auto timeText = [&] {
                textOnly.push_back(Microseconds([&] { benchmark::DoNotOptimize(hl::game::WritePlayerSave(player)); }));
            };
            if (i % 2 == 0) timeText();
            call.push_back(Microseconds([&] { storage.RequestSave(); }));
            if (i % 2 == 1) timeText();
            wait.push_back(Microseconds([&] { benchmark::DoNotOptimize(storage.WaitForSaves()); }));
            waiting.push_back(Microseconds([&] {
                first.SavePosition(first.InjuredPosition() + hl::Vec3{0.001f, 0, 0});
                benchmark::DoNotOptimize(storage.SavePlayer());
            }));
        }
        state.SetIterationTime(hl::bench::Mean(write) / 1e6);
    }
    const double w = hl::bench::Percentile(write, 0.5), d = hl::bench::Percentile(dump, 0.5);
    const double r = hl::bench::Percentile(read, 0.5), p = hl::bench::Percentile(parse, 0.5);
    state.counters["write_us"] = w;
    state.counters["dom_dump_us"] = d;
    state.counters["read_us"] = r;
    state.counters["dom_parse_us"] = p;
    state.counters["write_vs_dom"] = w / d;
    state.counters["read_vs_dom"] = r / p;
    state.counters["save_call_us"] = hl::bench::Percentile(call, 0.5);
    state.counters["save_call_max_us"] = hl::bench::Percentile(call, 1.0);
    state.counters["call_text_us"] = hl::bench::Percentile(textOnly, 0.5);
    state.counters["writer_wait_us"] = hl::bench::Percentile(wait, 0.5);
    state.counters["waiting_save_us"] = hl::bench::Percentile(waiting, 0.5);
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["survivors"] = static_cast<double>(player.Injureds().size());
}
BENCHMARK(BM_CampSaveVsDom)->ArgName("extra")->Arg(0)->Arg(500)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

}  // namespace
