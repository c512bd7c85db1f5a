#pragma once

#include <string_view>

namespace ink {

/// Test switches set once by the loader from the distribution channel name; they keep their
/// values for the life of the application.
class GameTest {
 public:
  /// Tester's tools on screen (the health-level field). Off at first: only a channel whose name
  /// contains "test" turns it on.
  static bool isEnabled;
  /// Every rewarded video counts as ready and as watched at once, without the SDK.
  static bool isTestAd;

  /// The loader's rule: a non-empty channel name sets both switches from its content; an empty
  /// one leaves them as they are.
  static void ApplyChannel(std::string_view channel);
};

}  // namespace ink
