#pragma once

#include <functional>
#include <string>

namespace ink {

/// The game's ad facade over the publisher SDK: every ad is requested by a placement name.
class MyAD {
 public:
  /// Placement names.
  struct Names {
    static constexpr const char* Video_InkUpgrade = "dj_mfzs";
    static constexpr const char* Video_PowerUpgrade = "box_mfzs";
    static constexpr const char* Video_HealthUpgrade = "buff_mfzs";
    static constexpr const char* Video_OfflineCoinUpgrade = "gold_mfzs";
    static constexpr const char* Video_LevelWin = "level_win_mfzs";
    static constexpr const char* Video_LevelFail = "level_fail_mfzs";
    static constexpr const char* Video_OfflineDoubleCoin = "double_mfzs";
    static constexpr const char* Video_AddCannon = "gift_mfzs";
    static constexpr const char* Video_Reset = "home_mfzs";
    static constexpr const char* Plaque_LevelWin = "level_win";
    static constexpr const char* Plaque_LevelFail = "level_fail";
    static constexpr const char* Plaque_Restart = "restart_game";
    static constexpr const char* Plaque_Exit = "exit_game";
    static constexpr const char* Banner = "banner";
    static constexpr const char* Yuansheng = "yuans";
    static constexpr const char* LoadMsg = "load_msg";
  };

  using PlayedCallback = std::function<void(bool)>;

  /// The stored preference "haveNoAD": no interstitials and no banner.
  static bool haveNoAD();
  static void haveNoAD(bool value);

  static void OpenPlaque(const std::string& adName);
  static void OpenPlaqueByLevel(const std::string& adName, int level);
  static void ClosePlaque(const std::string& adName);
  static void OpenBanner();
  static void CloseBanner();
  static void ShowHutui();
  static void HideHutui();

  /// Whether the rewarded video can be shown now. notForUI: the answer does not decide whether an
  /// offer is shown, so no "shown" statistic is sent.
  static bool IsVideoReady(const std::string& adName, bool notForUI);
  /// Shows the video; onPlayed(true) once it was watched to the end, onPlayed(false) otherwise.
  static void OpenVideo(const std::string& adName, PlayedCallback onPlayed);
  static void ReadyThenOpenVideo(const std::string& adName, PlayedCallback onPlayed,
                                 std::function<void()> onNotReady = nullptr);
  /// Polls readiness and calls onReadyd(true) once the video is ready: first after `interval`
  /// real seconds (at least one), then every five.
  static void SubscribeOnVideoReady(const std::string& adName, PlayedCallback onReadyd,
                                    float interval);

 private:
  static void onOpenAdCallback(const std::string& adName, bool played,
                               const PlayedCallback& onPlayed);
};

}  // namespace ink
