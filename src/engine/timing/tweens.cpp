/*
 * Builds tweens from closures and steps them on each update. A builder passes add an apply closure
 * that writes the value and, where needed, a begin closure that reads the start value; add stamps
 * the clocks and appends the state to tweens_. update turns elapsed time into progress for
 * detail::stepTween. Ended tweens are first marked and then erased while passDepth_ is zero, so
 * callbacks can add or kill tweens during a pass.
 */
#include "engine/timing/tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/depth_guard.h"
#include "engine/core/engine.h"
#include "engine/timing/tween_state.h"

namespace ink {
namespace {

Vec3 snapped(Vec3 v, bool snap) {
  return snap ? glm::round(v) : v;
}
float snapped(float v, bool snap) {
  return snap ? std::round(v) : v;
}

// Transform tweens hold their object weakly and reach the transform through it each step.
Transform& transformOf(const Ref<GameObject>& go) {
  return go->transform();
}

}  // namespace

Tweens::Tweens(Engine& engine) : engine_(&engine) {}

Tweens::~Tweens() = default;

Tween Tweens::add(const Object* target, float duration, std::function<void()> begin,
                  std::function<void(float, bool)> apply, bool ownCurve) {
  std::optional<OwnerLink> link = linkNow(*engine_, target, "tween");
  // Without a link the caller gets an empty handle, whose setters do nothing.
  if (!link) return {};
  auto s = std::make_shared<detail::TweenState>();
  s->target = *link;
  // Both clocks are stamped because setIgnoreTimeScale may choose the other one later.
  s->createdGame = engine_->time().time();
  s->createdReal = engine_->time().realtimeSinceStartup();
  // A negative or NaN duration becomes zero, which update completes in one step.
  s->duration = duration > 0 ? duration : 0;
  s->ownCurve = ownCurve;
  s->begin = std::move(begin);
  s->apply = std::move(apply);
  tweens_.push_back(s);
  return Tween(s);
}

Tween Tweens::move(Transform& t, Vec3 target, float duration) {
  Ref<GameObject> go(t.gameObject());
  // Shared by both closures: begin fills it once any delay is over, and apply reads it at each
  // step.
  auto from = std::make_shared<Vec3>();
  return add(
      go.get(), duration, [go, from] { *from = transformOf(go).position(); },
      [go, from, target](float e, bool snap) {
        transformOf(go).setPosition(snapped(glm::mix(*from, target, e), snap));
      });
}

Tween Tweens::moveLocal(Transform& t, Vec3 target, float duration) {
  Ref<GameObject> go(t.gameObject());
  auto from = std::make_shared<Vec3>();
  return add(
      go.get(), duration, [go, from] { *from = transformOf(go).localPosition(); },
      [go, from, target](float e, bool snap) {
        transformOf(go).setLocalPosition(snapped(glm::mix(*from, target, e), snap));
      });
}

Tween Tweens::moveY(Transform& t, float y, float duration) {
  Ref<GameObject> go(t.gameObject());
  auto from = std::make_shared<float>();
  return add(
      go.get(), duration, [go, from] { *from = transformOf(go).position().y; },
      [go, from, y](float e, bool snap) {
        Transform& tr = transformOf(go);
        // Read afresh at each step, so changes made elsewhere to x and z survive.
        Vec3 p = tr.position();
        p.y = snapped(glm::mix(*from, y, e), snap);
        tr.setPosition(p);
      });
}

Tween Tweens::blendableMoveBy(Transform& t, Vec3 by, float duration) {
  Ref<GameObject> go(t.gameObject());
  auto applied = std::make_shared<Vec3>(0);
  return add(go.get(), duration, nullptr, [go, applied, by](float e, bool snap) {
    // Only the increment since the last step goes in, so other movement is kept.
    const Vec3 now = snapped(by * e, snap);
    // Rounding the running total keeps errors from piling up: totals of 1.2, 2.4 and 3.6 become 1,
    // 2 and 4, so the steps added are 1, 1 and 2.
    Transform& tr = transformOf(go);
    tr.setPosition(tr.position() + (now - *applied));
    *applied = now;
  });
}

Tween Tweens::rotate(Transform& t, Vec3 eulerDegrees, float duration) {
  Ref<GameObject> go(t.gameObject());
  auto from = std::make_shared<Quat>(kQuatIdentity);
  const Quat to = quatFromEuler(eulerDegrees);
  return add(
      go.get(), duration, [go, from] { *from = transformOf(go).rotation(); },
      [go, from, to](float e, bool) {
        // glm::slerp takes the shorter way round, so from identity a target of 270 degrees about
        // one axis turns 90 degrees the other way. Progress of 1 or more writes the target itself,
        // free of interpolation error.
        transformOf(go).setRotation(e >= 1 ? to : glm::normalize(glm::slerp(*from, to, e)));
      });
}

Tween Tweens::punchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
  Ref<GameObject> go(t.gameObject());
  auto from = std::make_shared<Vec3>();
  const PunchDef def{punch, duration, vibrato, elasticity};
  // The closing true sets ownCurve, so p is linear progress. With vibrato 10 over 0.5 seconds
  // there are five lobes, and at p = 0.1 the first gives 0.9 of punch.
  return add(
      go.get(), duration, [go, from] { *from = transformOf(go).localScale(); },
      [go, from, def](float p, bool) {
        transformOf(go).setLocalScale(*from + punchOffset(def, p));  // exactly zero at the end
      },
      true);
}

Tween Tweens::shakePosition(Transform& t, float duration, float strength, int vibrato,
                            float randomness, bool snapping, bool fadeOut) {
  Ref<GameObject> go(t.gameObject());
  auto from = std::make_shared<Vec3>();
  const ShakeDef def{duration, strength, vibrato, randomness, fadeOut};
  // Drawn now rather than when the shake begins, so the draw does not depend on update order.
  auto path = std::make_shared<const ShakePath>(def, engine_->random());
  Tween tween = add(
      go.get(), duration, [go, from] { *from = transformOf(go).localPosition(); },
      [go, from, path](float p, bool snap) {
        const Vec2 o = path->at(p);  // exactly zero at the end
        // The offset alone is rounded, so the object still returns to a fractional start: from
        // 1.5, an offset of 0.6 gives 2.5.
        transformOf(go).setLocalPosition(*from + snapped(Vec3(o.x, o.y, 0), snap));
      },
      true);
  tween.setSnapping(snapping);
  return tween;
}

Tween Tweens::floatTo(std::function<float()> get, std::function<void(float)> set, float to,
                      float duration, const Object* target) {
  auto from = std::make_shared<float>();
  // Progress of 1 or more writes the target itself, so an ease running past 1 would be held there,
  // whereas move would carry on beyond it.
  return add(
      target, duration, [get = std::move(get), from] { *from = get(); },
      [set = std::move(set), from, to](float e, bool snap) {
        set(e >= 1 ? snapped(to, snap) : snapped(std::lerp(*from, to, e), snap));
      });
}

Tween Tweens::floatFromTo(std::function<void(float)> set, float from, float to, float duration,
                          const Object* target) {
  return add(target, duration, nullptr, [set = std::move(set), from, to](float e, bool snap) {
    set(e >= 1 ? snapped(to, snap) : snapped(std::lerp(from, to, e), snap));
  });
}

Tween Tweens::intTo(std::function<int()> get, std::function<void(int)> set, int to, float duration,
                    const Object* target) {
  auto from = std::make_shared<int>();
  return add(
      target, duration, [get = std::move(get), from] { *from = get(); },
      [set = std::move(set), from, to](float e, bool) {
        // Worked out in double, so the difference of two distant ints cannot overflow. From 0 to
        // 10 at e = 0.25 this is 2.5, which lround takes to 3.
        const double v = static_cast<double>(*from) + (static_cast<double>(to) - *from) * e;
        set(e >= 1 ? to : static_cast<int>(std::lround(v)));
      });
}

TimerHandle Tweens::delayedCall(double seconds, std::function<void()> fn, bool ignoreTimeScale,
                                const Object* owner) {
  // The scheduler holds this call, not tweens_, so killAll does not reach it.
  return engine_->system<Scheduler>().delayedCall(
      seconds, std::move(fn), ignoreTimeScale ? TimeMode::Real : TimeMode::Game, owner);
}

int Tweens::killAll(const Object& target, bool complete) {
  int killed = 0;
  // By index: completing runs callbacks, which may add tweens.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    // The copied pointer stays valid if a callback grows tweens_. The size is reread each round,
    // so tweens a callback adds for this target are killed too.
    std::shared_ptr<detail::TweenState> s = tweens_[i];
    if (s->ended || s->target.owner() != &target) continue;
    Tween(s).kill(complete);
    ++killed;
  }
  return killed;
}

// A tween still waiting out its delay counts as well.
bool Tweens::isTweening(const Object& target) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& s) {
    return !s->ended && s->target.owner() == &target && !s->target.lost();
  });
}

void Tweens::update() {
  const Time& time = engine_->time();
  {
    // While the depth is raised, a nested update or scene unload marks tweens without erasing
    // them, which keeps the indexes here valid. The inner block ends the guard before the erase
    // below.
    DepthGuard depth(passDepth_);
    // Fixed up front, so tweens added by callbacks wait for the next update.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
      std::shared_ptr<detail::TweenState> s = tweens_[i];
      if (s->ended) continue;
      if (s->target.lost()) {
        s->ended = true;
        continue;
      }
      // Made at 10 s with a delay of 1 and a duration of 2, a tween at 11.5 s has elapsed 0.5 and
      // progress 0.25.
      const double elapsed = (s->ignoreTimeScale ? time.realtimeSinceStartup() - s->createdReal
                                                 : time.time() - s->createdGame) -
                             s->delay;
      // The slack lets a tween begin or finish in a frame whose clock falls just short through
      // rounding. Elapsed may then be slightly negative, hence the clamp to zero below.
      if (elapsed + kClockSlack < 0) continue;
      // Testing for zero duration here also keeps it out of the division.
      const bool last = s->duration <= 0 || elapsed + kClockSlack >= s->duration;
      detail::stepTween(*s, last ? 1.0f : static_cast<float>(std::max(0.0, elapsed) / s->duration));
    }
  }
  if (passDepth_ == 0) std::erase_if(tweens_, [](const auto& s) { return s->ended; });
}

void Tweens::sceneUnloading(Scene& scene) {
  // Marked directly rather than through kill, so neither the end value nor onComplete is applied
  // during the unload.
  for (auto& s : tweens_)
    if (s->target.belongsTo(scene)) s->ended = true;
  if (passDepth_ == 0) std::erase_if(tweens_, [](const auto& s) { return s->ended; });
}

}  // namespace ink
