#pragma once

// Every test binary counts its scalar allocations (operator new), so a test can show that a
// frame or a game step allocates nothing.

namespace testing_support {

/// Scalar allocations of this process so far.
long allocationCount();

}  // namespace testing_support
