/*
 * Builds readable messages about components and finds the physics world for them, reporting when
 * it is absent. Both reporting paths end in reportProblem, which names the component by its object
 * path.
 */
#include "engine/physics/diagnostics.h"

#include <cstdio>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics_world2d.h"

namespace ink {

std::string describeComponent(const Component& c) {
  std::vector<const std::string*> names;
  // Collects names from the object up to its root, then joins them in reverse: "piece3", "cart"
  // gives "cart/piece3".
  for (const Transform* t = &c.gameObject().transform(); t; t = t->parent())
    names.push_back(&t->gameObject().name);
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return c.typeInfo().name + " on '" + path + "'";
}

std::string formatNumber(float v) {
  char buf[32];
  // Six significant digits at most, so 1234567 prints as 1.23457e+06 and the buffer has ample
  // room.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

void reportProblem(const Component& c, LogLevel level, std::string_view what) {
  const std::string text = describeComponent(c) + ": " + std::string(what);
  if (Scene* s = c.gameObject().scene()) {
    s->engine().log().write(level, text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

PhysicsWorld2D* findWorldFor(Component& c) {
  PhysicsWorld2D* world = c.engine().findSystem<PhysicsWorld2D>();
  if (!world)
    reportProblem(c, LogLevel::Error,
                  "the engine has no PhysicsWorld2D; add one with "
                  "engine.addSystem<PhysicsWorld2D>(engine)");
  // May be null, so callers must check it.
  return world;
}

}  // namespace ink
