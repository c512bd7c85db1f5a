/*
 * Turns lifecycle hooks into lines of text, so a test can compare the order of calls across
 * several components that write to one vector.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/fields.h"

namespace ink::test {

/// Records every lifecycle call it gets as "<name>.<hook>" into a shared journal.
class Probe : public ComponentT<Probe> {
 public:
  static constexpr const char* kTypeName = "Probe";
  static void describe(Fields<Probe>& f) {
    f("label", &Probe::label)("target", &Probe::target)("others", &Probe::others);
  }

  std::string label = "probe";
  Ref<GameObject> target;
  std::vector<Ref<Probe>> others;
  // Not owned: the vector must outlive the probe, since the disable and destroy hooks write to it
  // during teardown. Null turns recording off.
  std::vector<std::string>* journal = nullptr;

 protected:
  void note(const char* hook) {
    if (journal) journal->push_back(label + "." + hook);
  }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};

}  // namespace ink::test
