#pragma once

namespace engine {

/// Seconds within which a time counts as reaching a deadline (the end of an action, a timer or a
/// fade), so float durations and sums of frame steps land on the frame a person expects.
inline constexpr double kTimeTolerance = 1e-5;

}  // namespace engine
