#include "counting_allocator.h"

#include <cstdlib>
#include <new>

// The counting operator new below hands out malloc's memory, which its delete gives back to
// free: matched, though the compiler cannot see it.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
// Allocations on the thread that counts (the services' threads allocate as they please).
thread_local bool counting = false;
thread_local unsigned long long allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace ink::bench {

void startCountingAllocations() {
  allocations = 0;
  counting = true;
}

unsigned long long stopCountingAllocations() {
  counting = false;
  return allocations;
}

}  // namespace ink::bench
