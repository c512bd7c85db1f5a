#pragma once

#include <string>
#include <vector>

#include "engine/core/engine_system.h"

namespace ink {

/// A/B flags a run turns on whatever the player's cohort (--ab-flag), to try out behaviour that
/// no cohort reaches. Every scene load's ABTestManager applies them after its own rules.
class ForcedFlags : public EngineSystem {
 public:
  explicit ForcedFlags(std::vector<std::string> names) : names_(std::move(names)) {}
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace ink
