#pragma once

// Every heap allocation of the process (the game's, SDL's, the C++ library's) goes through the
// C allocator; this binary's malloc family counts them.

namespace bench {

/// Allocations (malloc, calloc, realloc to a new block, aligned allocations) so far.
long heapAllocations();

}  // namespace bench
