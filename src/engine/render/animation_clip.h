#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json_record_fwd.h"
#include "engine/base/json_value.h"
#include "engine/core/ease.h"
#include "engine/core/math.h"

namespace ink {

/// What an animation track drives on its object.
enum class AnimProperty {
  Position,  ///< Local position, [x, y, z].
  Rotation,  ///< Local rotation as Euler degrees, [x, y, z].
  Scale,     ///< Local scale, [x, y, z].
  Color,     ///< The colour of the object's first ColorTarget, [r, g, b, a].
};

/// One key: at `time` seconds from the clip's start the track is at `value` (unused components
/// are ignored). `ease` shapes the way into this key from the one before; unset takes the
/// track's.
struct AnimKey {
  float time = 0;
  Vec4 value{0, 0, 0, 1};
  std::optional<Ease> ease;
};

/// A key of a position, rotation or scale track.
AnimKey key(float time, Vec3 value, std::optional<Ease> ease = std::nullopt);

/// Keys of one property in time order. Relative tracks act on the pose the object had when the
/// clip started (positions and rotations added to it, scales and colours multiplying it);
/// absolute ones set the values as they are.
struct AnimTrack {
  AnimProperty property = AnimProperty::Scale;
  std::vector<AnimKey> keys;
  Ease ease = Ease::InOutQuad;
  bool absolute = false;
};

/// A named animation of an object, started by firing its name on an AnimationTrigger.
///
///   {"name": "Popup", "unscaledTime": true, "tracks": [{"property": "scale",
///     "keys": [{"time": 0, "value": 0}, {"time": 0.2, "value": 1.1}, {"time": 0.3, "value": 1}]}]}
///
/// In the data form a scale value may be one number for all three axes, a colour [r, g, b] or
/// [r, g, b, a]; eases are "linear", "inQuad", "outQuad" and "inOutQuad".
struct AnimationClip {
  std::string name;
  std::vector<AnimTrack> tracks;
  /// Starts over at the end instead of stopping.
  bool loop = false;
  /// Runs on real time, unaffected by the time scale (a pop-up over a paused game).
  bool unscaledTime = false;

  /// Time of the last key of any track.
  float duration() const;
  const AnimTrack* track(AnimProperty p) const;
};

/// The value of a track at time t: the first key's before it, the last key's after it, eased
/// between the keys around t.
Vec4 sampleTrack(const AnimTrack& track, float t);

/// What is wrong with a clip (no name, a track without keys, keys out of time order, two tracks
/// of one property), or empty when nothing is.
std::string clipProblem(const AnimationClip& clip);

/// Grows from nothing past its size and settles back, in 0.3 s of real time.
AnimationClip popupClip(std::string name = "Popup");
/// Thrusts `reach` along local +x and back, over and over, once every `period` seconds.
AnimationClip pokeClip(std::string name = "Poke", float reach = 0.5f, float period = 0.6f);

template <>
struct json::Codec<AnimationClip> {
  static void write(const AnimationClip& clip, Out out);
  static bool read(In in, AnimationClip& clip, Reader& r);
};

/// A list of clips, each name at most once.
template <>
struct json::Codec<std::vector<AnimationClip>> {
  static void write(const std::vector<AnimationClip>& clips, Out out);
  static bool read(In in, std::vector<AnimationClip>& clips, Reader& r);
};

}  // namespace ink
