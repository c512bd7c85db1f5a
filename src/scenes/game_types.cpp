/*
 * Fills a ComponentRegistry with the component types that templates in content/ may ask for by
 * name. The includes exist to supply the classes used as template arguments below, so a new type
 * needs both its header and its own add line. Leaving out the add line still lets C++ code attach
 * the component directly, but a template could not find it through this list. LevelLoader is such
 * a case: buildLoaderScene adds it in code and it has no entry here.
 */
#include "scenes/game_types.h"

#include "ads/ad_slot.h"
#include "ads/exit_panel.h"
#include "ads/my_hutui.h"
#include "ads/push_item.h"
#include "camera/camera_fitter.h"
#include "camera/camera_point.h"
#include "camera/camera_swap.h"
#include "camera/matrix_blender.h"
#include "camera/multiple_target_camera.h"
#include "camera/perspective_switcher.h"
#include "controller/game_controller.h"
#include "economy/offline_earnings_view.h"
#include "economy/test_upgrade_button.h"
#include "economy/upgrade_button.h"
#include "economy/upgrade_manager.h"
#include "engine/core/component_registry.h"
#include "engine/video/video_player.h"
#include "fight/cannon_launcher_script.h"
#include "fight/emoji_bubble.h"
#include "fight/enemy_controller.h"
#include "fight/player_controller.h"
#include "fight/rider.h"
#include "fight/spear_hit.h"
#include "game/ab_test_manager.h"
#include "levels/boss.h"
#include "levels/level_manager.h"
#include "screens/float_tip.h"
#include "screens/float_tip_manager.h"
#include "screens/switch_btn.h"
#include "screens/ui_manager.h"
#include "sound/audio_manager.h"
#include "vehicle/cart.h"
#include "vehicle/coin.h"
#include "vehicle/draggable.h"
#include "vehicle/draw.h"
#include "vehicle/piece.h"
#include "vehicle/piece_visual.h"
#include "vehicle/weapon.h"
#include "vehicle/wheel_visual.h"

namespace ink {

void registerGameTypes(ComponentRegistry& r) {
  r.add<ABTestManager>();
  r.add<Boss>();
  // No include carries this type's name; it arrives through a header named after something else,
  // as DriveControl does, so check before dropping an include that looks unused.
  r.add<BloodScript>();
  r.add<CannonLauncherScript>();
  r.add<Coin>();
  r.add<AudioManager>();
  r.add<ABTESTDynamicCamera>();
  r.add<CameraFitter>();
  r.add<CameraPoint>();
  r.add<CameraSwap>();
  r.add<Cart>();
  r.add<Draggable>();
  r.add<Draw>();
  r.add<DriveControl>();
  r.add<EmojiBubble>();
  r.add<EnemyController>();
  // addFloatTipTemplate attaches this type directly with addComponent; the entry here is for
  // templates that name it.
  r.add<FloatTip>();
  r.add<FloatTipManager>();
  r.add<GameController>();
  r.add<LevelManager>();
  r.add<MatrixBlender>();
  r.add<MultipleTargetCamera>();
  r.add<ExitPanel>();
  r.add<MyHutui>();
  r.add<MyLoadMsgAd>();
  r.add<MyYuanShengAD>();
  r.add<PushItem>();
  // An engine component, registered along with the game's own so that templates can name it too.
  r.add<VideoPlayer>();
  r.add<OfflineEarningsView>();
  r.add<PerspectiveSwitcher>();
  r.add<Piece>();
  r.add<PieceVisual>();
  r.add<SwitchBtn>();
  r.add<TESTUpgradeButton>();
  r.add<PlayerController>();
  r.add<Rider>();
  r.add<SpearHit>();
  r.add<UIManager>();
  r.add<UpgradeButton>();
  r.add<UpgradeManager>();
  r.add<VictoryScreenCameraFollow>();
  r.add<Weapon>();
  r.add<WheelVisual>();
}

}  // namespace ink
