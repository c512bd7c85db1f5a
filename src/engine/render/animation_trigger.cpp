/*
 * Plays one clip at a time by writing its sampled values to the transform and the colour target.
 * play() saves the object's pose as the rest pose, update() moves the clock on and applies the
 * clip, and stop() puts the rest pose back. Relative tracks are worked out from the saved rest
 * pose, not the current one, so offsets do not pile up from frame to frame. The playing clip is
 * kept as an index, which stays right when addClip makes the list grow.
 */
#include "engine/render/animation_trigger.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/render/color_target.h"

namespace ink {
namespace {

// Works per channel, so a track value of 1 leaves that channel of the rest colour unchanged.
Color times(Color c, const Vec4& v) {
  return {c.r * v.x, c.g * v.y, c.b * v.z, c.a * v.w};
}

}  // namespace

void AnimationTrigger::report(LogLevel level, const std::string& what) const {
  const std::string text = "AnimationTrigger on \"" + gameObject().name + "\": " + what;
  // Clips may be added to a template object, which has no engine to log to.
  if (Scene* s = gameObject().scene())
    s->engine().log().write(level, text);
  else
    std::fprintf(stderr, "%s\n", text.c_str());
}

bool AnimationTrigger::addClip(AnimationClip clip) {
  if (std::string problem = clipProblem(clip); !problem.empty()) {
    report(LogLevel::Error, "clip \"" + clip.name + "\" refused: " + problem);
    return false;
  }
  for (size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].name != clip.name) continue;
    // Must come before the overwrite: stop() reads the old clip's tracks to know what to restore.
    // When nothing plays, the empty optional equals no index.
    if (playing_.value == i) stop();
    clips_[i] = std::move(clip);
    return true;
  }
  clips_.push_back(std::move(clip));
  return true;
}

const AnimationClip* AnimationTrigger::findClip(std::string_view name) const {
  for (const AnimationClip& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

const AnimationClip* AnimationTrigger::playingClip() const {
  return playing_.value ? &clips_[*playing_.value] : nullptr;
}

bool AnimationTrigger::play(std::string_view name) {
  const AnimationClip* clip = findClip(name);
  if (!clip) {
    report(LogLevel::Warning, "no animation named \"" + std::string(name) + "\"");
    return false;
  }
  // Goes before keepRest, which reads the live pose and would otherwise save a half-animated one.
  // stop() does not touch clips_, so clip stays valid.
  stop();
  keepRest(*clip);
  playing_.value = static_cast<size_t>(clip - clips_.data());
  time_.value = 0;
  // Shows the first keys at once instead of leaving the old pose until the next update.
  apply(*clip, 0);
  return true;
}

void AnimationTrigger::stop() {
  if (const AnimationClip* clip = playingClip()) restore(*clip);
  playing_.value.reset();
  time_.value = 0;
}

void AnimationTrigger::onEnable() {
  if (!playOnEnable_.empty()) play(playOnEnable_);
}

// An object switched off mid-way must not come back shrunk.
void AnimationTrigger::onDisable() {
  stop();
}

void AnimationTrigger::update() {
  const AnimationClip* clip = playingClip();
  if (!clip) return;
  const Time& time = engine().time();
  time_.value += clip->unscaledTime ? time.unscaledDeltaTime() : time.deltaTime();
  const float duration = clip->duration();
  if (clip->loop) {
    // Keeps the overshoot, so the rhythm holds: 0.65 s in a 0.6 s clip becomes 0.05 s. A zero
    // duration is skipped because fmod by zero gives NaN.
    if (duration > 0) time_.value = std::fmod(time_.value, duration);
  } else if (time_.value >= duration) {
    // Applies the exact end, as the frame may have overshot it. Playback is then cleared by hand,
    // since stop() would put the rest pose back.
    apply(*clip, duration);
    playing_.value.reset();
    time_.value = 0;
    return;
  }
  apply(*clip, time_.value);
}

void AnimationTrigger::keepRest(const AnimationClip& clip) {
  Transform& t = transform();
  Rest& r = rest_.value;
  r.position = t.localPosition();
  r.rotation = t.localRotation();
  r.scale = t.localScale();
  if (!clip.track(AnimProperty::Color)) return;
  // Without a colour target the clip still plays; apply and restore skip the colour track.
  if (const ColorTarget* c = gameObject().getComponent<ColorTarget>())
    r.color = c->color();
  else
    report(LogLevel::Warning, "clip \"" + clip.name +
                                  "\" has a colour track but the object has no renderer or "
                                  "graphic with a colour");
}

// Puts back only the properties the clip drives, so changes made to the others during playback
// survive.
void AnimationTrigger::restore(const AnimationClip& clip) {
  Transform& t = transform();
  const Rest& r = rest_.value;
  for (const AnimTrack& track : clip.tracks) {
    switch (track.property) {
      case AnimProperty::Position:
        t.setLocalPosition(r.position);
        break;
      case AnimProperty::Rotation:
        t.setLocalRotation(r.rotation);
        break;
      case AnimProperty::Scale:
        t.setLocalScale(r.scale);
        break;
      case AnimProperty::Color:
        if (ColorTarget* c = gameObject().getComponent<ColorTarget>()) c->setColor(r.color);
        break;
    }
  }
}

void AnimationTrigger::apply(const AnimationClip& clip, float time) {
  Transform& t = transform();
  const Rest& r = rest_.value;
  for (const AnimTrack& track : clip.tracks) {
    const Vec4 v = sampleTrack(track, time);
    const Vec3 v3(v);
    switch (track.property) {
      case AnimProperty::Position:
        t.setLocalPosition(track.absolute ? v3 : r.position + v3);
        break;
      case AnimProperty::Rotation: {
        const Quat q = quatFromEuler(v3);
        // Multiplying on the right turns the object about its own rested axes, not its parent's.
        t.setLocalRotation(track.absolute ? q : r.rotation * q);
        break;
      }
      case AnimProperty::Scale:
        // A rest scale of 2 with a track value of 1.1 gives 2.2.
        t.setLocalScale(track.absolute ? v3 : r.scale * v3);
        break;
      case AnimProperty::Color:
        // Looked up each time: the renderer may have gone since the clip started.
        if (ColorTarget* c = gameObject().getComponent<ColorTarget>())
          c->setColor(track.absolute ? Color{v.x, v.y, v.z, v.w} : times(r.color, v));
        break;
    }
  }
}

// Only the setup is described; the playback state is left out.
void AnimationTrigger::describe(Fields<AnimationTrigger>& f) {
  f("clips", &AnimationTrigger::clips_)("playOnEnable", &AnimationTrigger::playOnEnable_);
}

template class ComponentT<AnimationTrigger>;

}  // namespace ink
