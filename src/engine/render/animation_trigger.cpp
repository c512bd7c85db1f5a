#include "engine/render/animation_trigger.h"

#include <array>

#include "engine/core/engine.h"

namespace ink {
namespace {

constexpr std::array<ScaleKey, 3> kPopup{{{0.0f, 0.0f}, {0.2f, 1.1f}, {0.3f, 1.0f}}};
constexpr std::array<ScriptedAnimation, 1> kAnimations{{{"popup", kPopup}}};

float smooth(float x) {
  return x * x * (3 - 2 * x);
}

// Scale factor at time t along the keys, easing in and out of each one.
float sample(std::span<const ScaleKey> keys, float t) {
  if (t <= keys.front().time) return keys.front().scale;
  for (size_t i = 1; i < keys.size(); ++i) {
    const ScaleKey &a = keys[i - 1], &b = keys[i];
    if (t < b.time) return a.scale + (b.scale - a.scale) * smooth((t - a.time) / (b.time - a.time));
  }
  return keys.back().scale;
}

}  // namespace

const ScriptedAnimation* findScriptedAnimation(std::string_view name) {
  for (const ScriptedAnimation& a : kAnimations)
    if (a.name == name) return &a;
  return nullptr;
}

bool AnimationTrigger::play(std::string_view name) {
  const ScriptedAnimation* a = findScriptedAnimation(name);
  if (!a) {
    engine().log().warning("AnimationTrigger on \"" + gameObject().name +
                           "\": no animation named \"" + std::string(name) + "\"");
    return false;
  }
  // Restarting mid-way keeps the scale the object had before the first start.
  if (!playing_.value) baseScale_.value = transform().localScale();
  playing_.value = a;
  time_.value = 0;
  apply(0);
  return true;
}

void AnimationTrigger::finish() {
  if (!playing_.value) return;
  transform().setLocalScale(baseScale_.value);
  playing_.value = nullptr;
}

void AnimationTrigger::onEnable() {
  if (!playOnEnable_.empty()) play(playOnEnable_);
}

// An object switched off mid-way must not come back shrunk.
void AnimationTrigger::onDisable() {
  finish();
}

void AnimationTrigger::update() {
  if (!playing_.value) return;
  const Time& time = engine().time();
  time_.value += unscaledTime_ ? time.unscaledDeltaTime() : time.deltaTime();
  if (time_.value >= playing_.value->duration()) {
    finish();
    return;
  }
  apply(time_.value);
}

void AnimationTrigger::apply(float t) {
  transform().setLocalScale(baseScale_.value * sample(playing_.value->keys, t));
}

}  // namespace ink
