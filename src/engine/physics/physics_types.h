#pragma once

#include <cstdint>

namespace ink {

/// How a body moves: by forces, by its velocity alone, or not at all.
enum class BodyType2D { Dynamic, Kinematic, Static };

/// How addForce and addTorque apply their amount: spread over the step (newtons, newton-metres)
/// or all at once (newton-seconds, newton-metre-seconds).
enum class ForceMode { Force, Impulse };

/// Every layer, for the layer masks of queries.
inline constexpr uint32_t kAllLayers = 0xffffffffu;

}  // namespace ink
