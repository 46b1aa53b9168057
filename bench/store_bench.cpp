// What a save costs on this machine: one fully synced write of a save-sized record, and the read
// at start-up. Saves happen on technology changes and when the app goes to the background, so a
// write should stay well under a frame budget's worth of stutter on a phone's flash.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/store/SqliteStore.h"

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

}  // namespace
