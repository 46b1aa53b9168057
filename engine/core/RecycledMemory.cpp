#include "engine/core/RecycledMemory.h"

#include <new>

namespace hl {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Routine frames of the game run to a few hundred bytes; a shake's key list is the largest
// regular customer.
constexpr std::size_t kLargestPooledBlock = 4096;

}  // namespace

std::pmr::memory_resource& RecycledMemory() {
    if constexpr (kSanitized) return *std::pmr::new_delete_resource();
    // Built in place and never destroyed: a routine frame freed by a static's destructor at exit
    // must still find its pool.
    alignas(std::pmr::synchronized_pool_resource) static unsigned char
        storage[sizeof(std::pmr::synchronized_pool_resource)];
    static std::pmr::memory_resource* pool =
        new (storage) std::pmr::synchronized_pool_resource(std::pmr::pool_options{0, kLargestPooledBlock});
    return *pool;
}

}  // namespace hl
