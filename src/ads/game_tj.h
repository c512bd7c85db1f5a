#pragma once

#include <string>
#include <string_view>

namespace ink {

/// Statistics events of rewarded videos, sent to the publisher's statistics service with the
/// placement's label.
class GameTJ {
 public:
  static void VideoAD_Show(std::string_view adName);
  static void VideoAD_Play(std::string_view adName);
  static void VideoAD_Success(std::string_view adName);
  static void VideoAD_Fail(std::string_view adName);

  /// The statistics label of a placement; empty for placements without one.
  static std::string videoAdEventId(std::string_view adName);
};

}  // namespace ink
