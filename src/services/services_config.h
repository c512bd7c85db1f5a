#pragma once

#include <filesystem>
#include <string>

namespace ink {

/// How the simulated ads behave for a run.
enum class AdsMode {
  Ready,   ///< Every placement is ready and videos are watched to the end.
  Closed,  ///< Every placement is ready but the player closes videos before the end.
  None,    ///< Nothing is ever ready.
};

/// What the simulated publisher and analytics services are told at start-up.
struct ServicesConfig {
  std::string channel;  ///< Distribution channel the publisher reports.
  std::string cohort;   ///< A/B cohort the analytics service reports; empty: none.
  AdsMode ads = AdsMode::Ready;
  /// Where publisher.jsonl and analytics.jsonl go; empty: requests are not recorded.
  std::filesystem::path dataFolder;
  /// The cross-promotion items: the .png and .mp4 files of this folder, served over loopback
  /// HTTP; empty or missing: no items.
  std::filesystem::path promoFolder;
  /// Port of the promo server on 127.0.0.1. The items' addresses name it, and the device cache
  /// is keyed by address, so it stays the same from run to run: when another program holds it,
  /// the server takes a free port and the game's requests for this one are routed there. 0: any
  /// free port, named as it is.
  int promoPort = 47315;
  bool exitDialogAvailable = false;  // the game shows its own exit confirmation
  bool moreGamesAvailable = true;
};

}  // namespace ink
