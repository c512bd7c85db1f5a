#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/component_t.h"
#include "engine/core/math.h"
#include "engine/render/animation_clip.h"

namespace ink {

/// Plays its object's animation clips when their names are fired, like triggers on an animator:
///
///   auto& anim = go.addComponent<AnimationTrigger>();
///   anim.addClip(popupClip());
///   anim.play("Popup");
///
/// or in a template: {"type": "AnimationTrigger", "playOnEnable": "Poke", "clips": [...]}.
///
/// One clip plays at a time. Firing a name starts that clip from its beginning, from the pose
/// the object had before the clip it interrupts (so a restart never takes a shrunk scale for
/// the object's own). A clip advances while the component is enabled on an active object, and
/// one that runs to its end leaves the object at its last keys. Stopping or disabling mid-way
/// puts the object back in the pose it had before. An unknown name is logged as a warning
/// naming the object and the name, and changes nothing.
class AnimationTrigger : public ComponentT<AnimationTrigger> {
 public:
  static constexpr const char* kTypeName = "AnimationTrigger";
  static void describe(Fields<AnimationTrigger>& f);

  /// Adds a clip, or replaces the one of the same name (stopping it if it plays). A clip with a
  /// problem (see clipProblem) is refused with an error in the log naming object and clip.
  bool addClip(AnimationClip clip);
  const std::vector<AnimationClip>& clips() const { return clips_; }
  const AnimationClip* findClip(std::string_view name) const;

  /// Fires a trigger: starts the clip of that name from its beginning; false when there is none.
  bool play(std::string_view name);
  /// Stops the clip playing and puts the object back in its pose from before.
  void stop();
  bool isPlaying() const { return playing_.value.has_value(); }
  /// The clip playing, or nullptr.
  const AnimationClip* playingClip() const;
  /// Seconds into the clip playing (within one round of a looping one).
  float playTime() const { return time_.value; }

  /// Played each time the component is enabled; empty for none.
  const std::string& playOnEnable() const { return playOnEnable_; }
  void setPlayOnEnable(std::string name) { playOnEnable_ = std::move(name); }

 protected:
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  // The object's pose from before the clip playing.
  struct Rest {
    Vec3 position{0, 0, 0};
    Quat rotation = kQuatIdentity;
    Vec3 scale{1, 1, 1};
    Color color;
  };

  void keepRest(const AnimationClip& clip);
  void restore(const AnimationClip& clip);
  void apply(const AnimationClip& clip, float t);
  void report(LogLevel level, const std::string& what) const;

  std::vector<AnimationClip> clips_;
  std::string playOnEnable_;
  NotCopied<std::optional<size_t>> playing_;
  NotCopied<float> time_;
  NotCopied<Rest> rest_;
};

}  // namespace ink
