// Linked into a benchmark program (never into a library), so that its replacement operators are
// the program's: a heap allocation anywhere in the frame, game, engine or standard library,
// passes through here. Counting is one relaxed atomic add, a few nanoseconds against the
// allocation itself.
//
// The trace keeps its stacks in a fixed table in static storage: recording must not allocate,
// or it would count (and record) itself. It takes a spin lock because the save writer's thread
// allocates too; tracing is a diagnosis, never on while frames are timed for the table.
#include "bench/support/CountingAllocator.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<std::uint64_t> allocations{0};
// The same, made by the calling thread: a frame runs on one thread, and the save writer's
// allocations on its own thread are not the frame's.
thread_local std::uint64_t threadAllocations = 0;
// Who asked, on a thread that sorts them (SortThreadAllocations): those a library's own code asked
// for (the GL driver's shader compiler is C++ and allocates with operator new).
thread_local bool sorting = false;
thread_local std::uint64_t threadLibraryAllocations = 0;

// --- the trace ---------------------------------------------------------------------------------

constexpr int kDepth = 40;                // frames kept per stack: the allocator's own, the std
                                          // container's, and enough of the game's to name the caller
constexpr std::size_t kStacks = 1 << 13;  // distinct stacks a trace can hold

struct Stack {
    std::uint64_t hash = 0;  // 0: the slot is free
    std::uint64_t count = 0;
    int depth = 0;
    std::array<void*, kDepth> frames{};
};

std::array<Stack, kStacks> stacks;
std::atomic<bool> tracing{false};
std::atomic<bool> traceOpen{false};  // between Start and Stop, recording or paused
std::atomic_flag tableLock = ATOMIC_FLAG_INIT;
std::uint64_t droppedStacks = 0;  // allocations whose stack found no free slot
thread_local bool recording = false;

std::uint64_t HashFrames(void* const* frames, int depth) {
    std::uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i) {
        h ^= reinterpret_cast<std::uintptr_t>(frames[i]);
        h *= 1099511628211ull;
    }
    return h == 0 ? 1 : h;
}

__attribute__((noinline)) void Record() {
    if (recording) return;
    recording = true;
    void* frames[kDepth];
    int depth = backtrace(frames, kDepth);
    std::uint64_t h = HashFrames(frames, depth);
    while (tableLock.test_and_set(std::memory_order_acquire)) {
    }
    std::size_t slot = h & (kStacks - 1);
    bool placed = false;
    for (std::size_t probe = 0; probe < kStacks; ++probe, slot = (slot + 1) & (kStacks - 1)) {
        Stack& s = stacks[slot];
        if (s.hash == 0) {
            s.hash = h;
            s.depth = depth;
            std::copy(frames, frames + depth, s.frames.begin());
        } else if (s.hash != h || s.depth != depth || !std::equal(frames, frames + depth, s.frames.begin())) {
            continue;
        }
        ++s.count;
        placed = true;
        break;
    }
    if (!placed) ++droppedStacks;
    tableLock.clear(std::memory_order_release);
    recording = false;
}

// One frame of a printed stack: "function at file:line", inlined callers on lines of their own.
using Symbols = std::map<void*, std::vector<std::string>>;

// Names every address through addr2line, one run per module; an address whose module is unknown
// or whose tool fails keeps its raw form.
Symbols Symbolise(const std::vector<void*>& addresses) {
    std::map<std::string, std::vector<std::pair<void*, std::uintptr_t>>> byModule;
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&hl::bench::StartAllocationTrace), &self);
    // The program's own frames: dladdr names it as it was started, which may be a relative path.
    char exe[4096];
    ssize_t exeLength = readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[exeLength > 0 ? exeLength : 0] = '\0';
    for (void* a : addresses) {
        Dl_info info{};
        // A return address points after its call; one byte back is the call's own line.
        void* call = static_cast<char*>(a) - 1;
        if (dladdr(call, &info) == 0 || !info.dli_fname) continue;
        std::string module = info.dli_fbase == self.dli_fbase && exeLength > 0 ? exe : info.dli_fname;
        byModule[module].push_back(
            {a, reinterpret_cast<std::uintptr_t>(call) - reinterpret_cast<std::uintptr_t>(info.dli_fbase)});
    }
    Symbols names;
    for (const auto& [module, list] : byModule) {
        std::string command = "addr2line -C -f -i -p -e '" + module + "'";
        char buf[32];
        for (const auto& entry : list) {
            std::snprintf(buf, sizeof buf, " 0x%zx", static_cast<std::size_t>(entry.second));
            command += buf;
        }
        FILE* out = popen(command.c_str(), "r");
        if (!out) continue;
        std::vector<std::vector<std::string>> lines;
        char line[4096];
        while (std::fgets(line, sizeof line, out)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            const std::string inlined = " (inlined by) ";
            if (text.rfind(inlined, 0) == 0 && !lines.empty()) {
                lines.back().push_back(text.substr(inlined.size()));
            } else {
                lines.push_back({text});
            }
        }
        pclose(out);
        if (lines.size() != list.size()) continue;  // the tool's answer does not line up; keep raw addresses
        for (std::size_t i = 0; i < list.size(); ++i) names[list[i].first] = lines[i];
    }
    return names;
}

// The allocator's own frames and the standard library's operator new say nothing about the caller.
bool IsAllocatorFrame(const std::string& text) {
    return text.find("CountingAllocator.cpp") != std::string::npos || text.rfind("operator new", 0) == 0 ||
           text.find("(anonymous namespace)::Record") != std::string::npos ||
           text.find("(anonymous namespace)::Allocate") != std::string::npos;
}

// From the benchmark library down the stack is the same for every allocation.
bool IsHarnessFrame(const std::string& text) { return text.find("benchmark::") != std::string::npos; }

// Inside the standard library's headers: the container or string doing the allocating, the
// std::function trampolines. Only the first such frame of a stack is worth a line.
bool IsLibraryFrame(const std::string& text) { return text.find(" at /usr/include/") != std::string::npos; }

// A stack as printed: what allocates (the first frame past the allocator), then the frames of
// the project's own code, innermost first.
std::vector<std::string> Readable(const Stack& s, const Symbols& names) {
    std::vector<std::string> out;
    for (int i = 0; i < s.depth; ++i) {
        auto found = names.find(s.frames[i]);
        if (found == names.end()) {
            char raw[32];
            std::snprintf(raw, sizeof raw, "%p", s.frames[i]);
            if (!out.empty()) out.push_back(raw);
            continue;
        }
        for (const auto& text : found->second) {
            if (IsHarnessFrame(text)) return out;
            if (out.empty() ? IsAllocatorFrame(text) : IsLibraryFrame(text)) continue;
            out.push_back(text);
        }
    }
    return out;
}

}  // namespace

std::uint64_t hl::bench::AllocationCount() { return allocations.load(std::memory_order_relaxed); }
std::uint64_t hl::bench::ThreadAllocationCount() { return threadAllocations; }

void hl::bench::SortThreadAllocations(bool on) { sorting = on; }

std::uint64_t hl::bench::ThreadLibraryAllocationCount() { return threadLibraryAllocations; }

bool hl::bench::AllocationTraceWanted() {
    const char* v = std::getenv("HEARTHLINE_ALLOC_TRACE");
    return v && std::strcmp(v, "1") == 0;
}

void hl::bench::StartAllocationTrace() {
    if (!AllocationTraceWanted()) return;
    void* warm[4];
    backtrace(warm, 4);  // the first call loads the unwinder; let that happen outside the trace
    traceOpen.store(true, std::memory_order_release);
    tracing.store(true, std::memory_order_release);
}

void hl::bench::PauseAllocationTrace() { tracing.store(false, std::memory_order_release); }

void hl::bench::ResumeAllocationTrace() {
    if (traceOpen.load(std::memory_order_acquire)) tracing.store(true, std::memory_order_release);
}

void hl::bench::StopAllocationTrace(const char* title, std::uint64_t frames, int top) {
    tracing.store(false, std::memory_order_release);
    if (!traceOpen.exchange(false)) return;
    if (const char* wanted = std::getenv("HEARTHLINE_ALLOC_TRACE_TOP"); wanted && std::atoi(wanted) > 0)
        top = std::atoi(wanted);
    std::vector<const Stack*> used;
    std::uint64_t total = 0;
    for (const Stack& s : stacks) {
        if (s.hash == 0) continue;
        used.push_back(&s);
        total += s.count;
    }
    std::sort(used.begin(), used.end(), [](const Stack* a, const Stack* b) { return a->count > b->count; });
    std::vector<void*> addresses;
    for (const Stack* s : used) addresses.insert(addresses.end(), s->frames.begin(), s->frames.begin() + s->depth);
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    Symbols names = Symbolise(addresses);

    const double perFrame = frames > 0 ? 1.0 / static_cast<double>(frames) : 0.0;
    std::fprintf(stderr, "\n== allocation trace: %s: %llu allocations in %llu frames (%.2f per frame)", title,
                 static_cast<unsigned long long>(total), static_cast<unsigned long long>(frames),
                 static_cast<double>(total) * perFrame);
    if (droppedStacks > 0)
        std::fprintf(stderr, ", %llu more not recorded (table full)", static_cast<unsigned long long>(droppedStacks));
    std::fprintf(stderr, "\n");

    // By the nearest frame of the project's own code: the line to change.
    std::map<std::string, std::uint64_t> bySite;
    std::vector<std::vector<std::string>> readable;
    for (const Stack* s : used) {
        readable.push_back(Readable(*s, names));
        const auto& r = readable.back();
        bySite[r.size() > 1 ? r[1] : r.empty() ? "(unknown)"
                                               : r[0]] += s->count;
    }
    std::vector<std::pair<std::string, std::uint64_t>> sites(bySite.begin(), bySite.end());
    std::sort(sites.begin(), sites.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::fprintf(stderr, "-- by call site:\n");
    for (std::size_t i = 0; i < sites.size() && i < static_cast<std::size_t>(top); ++i)
        std::fprintf(stderr, "  %8llu (%7.3f per frame)  %s\n", static_cast<unsigned long long>(sites[i].second),
                     static_cast<double>(sites[i].second) * perFrame, sites[i].first.c_str());
    std::fprintf(stderr, "-- busiest stacks:\n");
    for (std::size_t i = 0; i < used.size() && i < static_cast<std::size_t>(top); ++i) {
        std::fprintf(stderr, "  %llu (%.3f per frame)\n", static_cast<unsigned long long>(used[i]->count),
                     static_cast<double>(used[i]->count) * perFrame);
        for (const auto& text : readable[i]) std::fprintf(stderr, "     %s\n", text.c_str());
    }
    std::fflush(stderr);
    for (Stack& s : stacks) s = Stack{};
    droppedStacks = 0;
}

namespace {

// Where each loaded object's code lies, read once (and again when an address falls outside all
// of them, as after a library is opened): a fixed table, since looking must not allocate.
enum class Owner : std::uint8_t {
    Program,
    Runtime,
    Library
};
struct Range {
    std::uintptr_t begin = 0, end = 0;
    Owner owner = Owner::Library;
};
std::array<Range, 1024> ranges;
std::size_t rangeCount = 0;

int AddObject(dl_phdr_info* info, std::size_t, void*) {
    const char* name = info->dlpi_name ? info->dlpi_name : "";
    // The C++ runtime's out-of-line pieces (a string growing, a table rehashing) allocate for
    // whoever called them: the asker is the first frame beyond them.
    const Owner owner = *name == 0                                                          ? Owner::Program
                        : (std::strstr(name, "libstdc++") || std::strstr(name, "libgcc_s")) ? Owner::Runtime
                                                                                            : Owner::Library;
    for (int i = 0; i < info->dlpi_phnum && rangeCount < ranges.size(); ++i) {
        const auto& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        ranges[rangeCount++] = {begin, begin + segment.p_memsz, owner};
    }
    return 0;
}

Owner OwnerOf(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < rangeCount; ++i)
            if (at >= ranges[i].begin && at < ranges[i].end) return ranges[i].owner;
        if (pass == 0) {
            rangeCount = 0;
            dl_iterate_phdr(AddObject, nullptr);
        }
    }
    return Owner::Library;  // generated code (a shader the driver compiled) belongs to no object
}

// Whether the code that called operator new (at `caller`) belongs to a shared library rather than
// the program itself, looking through the C++ runtime.
bool AskedByALibrary(const void* caller) {
    const Owner direct = OwnerOf(caller);
    if (direct != Owner::Runtime) return direct == Owner::Library;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    int at = 0;
    while (at < depth && frames[at] != caller) ++at;
    for (; at < depth; ++at)
        if (const Owner owner = OwnerOf(frames[at]); owner != Owner::Runtime) return owner == Owner::Library;
    return false;  // not found: counted as the program's
}

// True when the allocation was sorted as a library's.
bool Sort(const void* caller) {
    if (!sorting) return false;
    sorting = false;  // a stack walk may allocate: not sorted, and not counted as the frame's
    const std::uint64_t before = threadAllocations;
    const bool library = AskedByALibrary(caller);
    threadAllocations = before;
    if (library) ++threadLibraryAllocations;
    sorting = true;
    return library;
}

void* Allocate(std::size_t size, const void* caller) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
    // A sorting thread's trace shows what its count counts: the program's own.
    if (!Sort(caller) && tracing.load(std::memory_order_relaxed)) Record();
    if (size == 0) size = 1;
    return std::malloc(size);
}

void* AllocateAligned(std::size_t size, std::align_val_t align, const void* caller) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
    // A sorting thread's trace shows what its count counts: the program's own.
    if (!Sort(caller) && tracing.load(std::memory_order_relaxed)) Record();
    auto alignment = static_cast<std::size_t>(align);
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    std::size_t rounded = (size + alignment - 1) / alignment * alignment;  // aligned_alloc wants a multiple
    return std::aligned_alloc(alignment, rounded == 0 ? alignment : rounded);
}

void* OrThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

#define HL_CALLER __builtin_return_address(0)
void* operator new(std::size_t size) { return OrThrow(Allocate(size, HL_CALLER)); }
void* operator new[](std::size_t size) { return OrThrow(Allocate(size, HL_CALLER)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, HL_CALLER); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, HL_CALLER); }
void* operator new(std::size_t size, std::align_val_t align) { return OrThrow(AllocateAligned(size, align, HL_CALLER)); }
void* operator new[](std::size_t size, std::align_val_t align) {
    return OrThrow(AllocateAligned(size, align, HL_CALLER));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align, HL_CALLER);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, align, HL_CALLER);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
