#pragma once

#include <string>
#include <string_view>

#include "engine/base/log.h"

namespace ink {

class Component;
class PhysicsWorld2D;

/// "BoxCollider2D on 'cart/piece3'", for messages about a component.
std::string describeComponent(const Component& c);

/// A number as a person would write it: 0.25, -1, 1e+06.
std::string formatNumber(float v);

/// Logs "<component>: <what>" to the component's engine log; stderr when it is in no scene.
void reportProblem(const Component& c, LogLevel level, std::string_view what);

/// The physics world of a component's engine, or nullptr after logging that there is none.
PhysicsWorld2D* findWorldFor(Component& c);

}  // namespace ink
