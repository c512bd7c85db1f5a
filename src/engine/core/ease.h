#pragma once

namespace ink {

/// Shape of a tween's or an animation's progress. OutQuad is the default, as in the common tween
/// libraries.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad };

/// Eased progress for linear progress t in [0, 1]; 0 and 1 map to exactly 0 and 1.
float applyEase(Ease ease, float t);

}  // namespace ink
