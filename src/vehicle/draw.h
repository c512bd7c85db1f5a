#pragma once

#include <vector>

#include "engine/core/component_t.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/slider.h"
#include "vehicle/cart.h"

namespace ink {

class Input;

/// The drawing screen: samples the pointer into a stroke, charges its length against the ink,
/// cuts a finished stroke into pieces joined to each other and to earlier strokes, and lights
/// up the predefined parts a stroke reaches. At the fight start it welds those parts on.
class Draw : public ComponentT<Draw> {
 public:
  static constexpr const char* kTypeName = "Draw";
  static void describe(Fields<Draw>& f);

  /// World units between the points of a stroke's line.
  static constexpr float drawStep = 0.25f;
  /// World units between the pieces laid along a stroke.
  static constexpr float partStep = 0.55f;
  /// Ink (world units of line) needed to start a stroke; also the largest pointer step, in
  /// world units, appended as it is.
  static constexpr float kStartInk = 0.5f;
  /// How near, in world units, a piece must be to count as linked, and the pointer to light a
  /// part up.
  static constexpr float kLinkRadius = 1.6f;
  /// Added to a wheel's x scale to give its own link radius, in world units.
  static constexpr float kWheelMargin = 0.7f;
  /// Ends nearer than this, in world units, close a stroke into a loop.
  static constexpr float kLoopClose = 1.375f;
  /// The most recent pieces of a stroke never searched for its loop partner.
  static constexpr int kLoopSkip = 10;
  /// Pieces of a finished stroke appear this many seconds apart.
  static constexpr float kAppearInterval = 0.025f;
  /// World z of the stroke being drawn.
  static constexpr float kDrawZ = -2;
  static constexpr Color kLowInkColor{0, 0.57f, 0.97f, 1};

  Ref<LineRenderer> line;
  Ref<GameObject> cursor;
  /// The ink gauge, with the child labels "InkText" and "OutInkText".
  Ref<Slider> inkPot;
  /// Ink at ink level 1, in world units of line.
  float inkStart = 20;
  /// Ink added by each further ink level, in world units of line.
  float inkStep = 2;
  Ref<Cart> cart;
  bool isNowDrawing = false;
  /// The cart's pieces when Init ran: the predefined parts, never join candidates.
  std::vector<Ref<Piece>> builtinPieces;
  /// Ink left, in world units of line: a stroke uses its length.
  float ink = 0;
  std::vector<Ref<GameObject>> weaponPrefabs;

  float Ink() const { return ink; }
  /// Stores the ink and shows it; below zero the stroke stops and the gauge shakes.
  void Ink(float v);

  /// Prepares a new cart for drawing and fills the ink.
  void Init();
  /// Welds the predefined parts to the drawn pieces and hides the link marks. Each pair is
  /// welded once, however often it is called.
  void Activate();
  void MarkLink(Piece& item, bool conn);
  /// Lights up the predefined parts near the pointer; never clears a mark.
  void quickCheck(Vec2 cursorPos);
  /// Recomputes every link mark from the pieces present.
  void CheckJoints();
  /// Removes every drawn piece and refills the ink; parts others put on the cart stay.
  void ClrScr();
  /// Ends the stroke; unless interrupted, cuts it into pieces.
  void FinalizeDraw(bool interrupt);

 protected:
  void update() override;

 private:
  Piece* FindNearestPiece(const Piece& p, const std::vector<Ref<Piece>>& pieces, int offset) const;
  static void Join(Piece* a, Piece* b);
  bool isBuiltIn(const Piece* p) const;
  bool isWheel(const Piece* p) const;
  void shakeGauge();
  void showInkLabels(bool outOfInk);
  GameObject* inkLabel(const char* name) const;
  void stepStroke(const Vec3& c);
  /// The press, the pointer's path and the link marks of one frame; not on a control.
  void sample(Input& in);

  /// From the press that starts a stroke until it is finalised (it outlives isNowDrawing when
  /// the ink runs out), so that only a stroke in progress is ever finalised.
  bool strokeOpen_ = false;
  /// Counts the strokes begun: a finished stroke empties the line only while no later stroke
  /// has taken it over.
  int strokes_ = 0;
  /// The pieces strokes made on this cart, which a redraw removes.
  std::vector<Ref<Piece>> drawn_;
};

}  // namespace ink
