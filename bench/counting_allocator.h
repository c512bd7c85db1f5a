#pragma once

// The benches' operator new counts the allocations of the thread that asks it to, while it asks.

namespace ink::bench {

/// Counts this thread's allocations from now on (the count starts at zero) until stopped.
void startCountingAllocations();
/// Stops counting and returns how many allocations this thread made meanwhile.
unsigned long long stopCountingAllocations();

}  // namespace ink::bench
