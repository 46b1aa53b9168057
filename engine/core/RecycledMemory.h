#pragma once
// RecycledMemory: where the small objects that a running camp makes and drops all the time live
// (routine frames and their wait records, tweens): a freed block is kept, by size, and handed to
// the next object of that size, so a camp in its steady state asks the heap for nothing.
//
//   std::shared_ptr<ValueTween<float>> t = MakeRecycled<ValueTween<float>>(...);
//
// The memory is never given back to the system: the pool holds the most that was ever alive at
// once, which for these objects is small. Blocks above a few kilobytes go to the heap as usual.
// Safe from any thread. Under AddressSanitizer every block comes from the heap instead, so the
// sanitizer still sees each object's use after free.
#include <memory>
#include <memory_resource>
#include <utility>

namespace hl {

// The process-wide pool. It lives as long as the process (it is never destroyed), so objects
// freed during static destruction can still give their blocks back.
std::pmr::memory_resource& RecycledMemory();

// std::make_shared, with the object and its reference counts in one recycled block.
template <class T, class... Args>
std::shared_ptr<T> MakeRecycled(Args&&... args) {
    return std::allocate_shared<T>(std::pmr::polymorphic_allocator<T>(&RecycledMemory()), std::forward<Args>(args)...);
}

}  // namespace hl
