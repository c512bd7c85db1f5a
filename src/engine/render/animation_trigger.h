#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/fields.h"

namespace ink {

/// One key of a scripted scale animation: at `time` seconds the scale is `scale` times the
/// object's own; values between keys ease smoothly.
struct ScaleKey {
  float time = 0;
  float scale = 1;
};

/// A named animation of the object's scale, relative to the scale it had when it started.
struct ScriptedAnimation {
  std::string_view name;
  std::span<const ScaleKey> keys;
  float duration() const { return keys.empty() ? 0 : keys.back().time; }
};

/// The built-in animations ("popup": grows from nothing past its size and settles back in about
/// 0.3 s), or nullptr.
const ScriptedAnimation* findScriptedAnimation(std::string_view name);

/// Plays named scripted animations on its object, like triggers on an animator. An unknown name
/// is logged as a warning naming the animation and the object.
class AnimationTrigger : public ComponentT<AnimationTrigger> {
 public:
  static constexpr const char* kTypeName = "AnimationTrigger";
  static void describe(Fields<AnimationTrigger>& f) {
    f("playOnEnable", &AnimationTrigger::playOnEnable_)("unscaledTime",
                                                        &AnimationTrigger::unscaledTime_);
  }

  /// Starts an animation from its beginning; false (and a warning) when there is none so named.
  bool play(std::string_view name);
  /// Jumps to the end of the animation playing, leaving the object at its own scale.
  void finish();
  bool isPlaying() const { return playing_.value != nullptr; }

  /// Played each time the component is enabled; empty for none.
  const std::string& playOnEnable() const { return playOnEnable_; }
  void setPlayOnEnable(std::string name) { playOnEnable_ = std::move(name); }
  /// Runs on real time, unaffected by the time scale (a pop-up over a paused game).
  bool unscaledTime() const { return unscaledTime_; }
  void setUnscaledTime(bool on) { unscaledTime_ = on; }

 protected:
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  void apply(float t);

  std::string playOnEnable_;
  bool unscaledTime_ = false;
  NotCopied<const ScriptedAnimation*> playing_;
  NotCopied<float> time_;
  NotCopied<Vec3> baseScale_;
};

}  // namespace ink
