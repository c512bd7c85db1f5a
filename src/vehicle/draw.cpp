/*
 * Turns pointer movement into vehicle pieces, paid for in ink. Init prepares a cart and has to run
 * before the first stroke, because it records the predefined pieces. In the draw state update
 * feeds sample, which opens a stroke and passes the path to quickCheck for link marks and to
 * stepStroke for line points; each new point is charged through Ink. The release calls
 * FinalizeDraw, which cuts the line into welded pieces and adds them to the cart. ClrScr takes the
 * strokes back, and Activate welds the predefined parts on.
 */
#include "vehicle/draw.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/fields.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/fixed_joint2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/timing/tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/game_hub.h"
#include "screens/ui_manager.h"
#include "sound/audio_manager.h"
#include "vehicle/cart.h"
#include "vehicle/draggable.h"
#include "vehicle/piece.h"
#include "vehicle/pointer_world.h"

namespace ink {
namespace {
// Leaves z out because the caller has only the pointer's x and y; distance below measures along
// all three axes.
float planeDistance(const Vec2& a, const Piece& p) {
  const Vec3 q = p.transform().position();
  return glm::distance(a, Vec2(q.x, q.y));
}
float distance(const Piece& a, const Piece& b) {
  return glm::distance(a.transform().position(), b.transform().position());
}
// Whether a already carries a fixed joint that holds b.
bool holds(const Piece& a, const Piece& b) {
  // Piece::awake fills rb; the lookup covers a piece whose rb is not set. Only joints on a are
  // searched, so a weld that b carries towards a does not count.
  const Rigidbody2D* body = b.rb ? b.rb.get() : b.gameObject().getComponent<Rigidbody2D>();
  for (const FixedJoint2D* j : a.gameObject().getComponents<FixedJoint2D>())
    if (j->connectedBody() == body) return true;
  return false;
}
}  // namespace

GameObject* Draw::inkLabel(const char* name) const {
  return inkPot ? inkPot->gameObject().find(name) : nullptr;
}

void Draw::showInkLabels(bool outOfInk) {
  if (GameObject* t = inkLabel("InkText")) t->setActive(!outOfInk);
  if (GameObject* t = inkLabel("OutInkText")) t->setActive(outOfInk);
}

void Draw::shakeGauge() {
  if (!inkPot) return;
  // The layout reads the rectangle, not the transform: the shake runs on the transform and
  // is copied onto the anchored position as it goes.
  RectTransform* rect = inkPot->gameObject().getComponent<RectTransform>();
  Transform& t = inkPot->transform();
  Tweens& tweens = engine().system<Tweens>();
  tweens.killAll(inkPot->gameObject(), true);
  // base is the fixed gap between the two positions: anchored x 100 with local x 30 gives 70, so a
  // shake to local 33 writes 103. Older tweens are ended first, so none of them shifts the gauge
  // once the gap is measured.
  const Vec2 base = rect ? rect->anchoredPosition() - Vec2(t.localPosition()) : Vec2(0);
  Ref<RectTransform> r(rect);
  // A plain pointer, followed only while owner shows that the gauge's object still exists.
  Transform* carrier = &t;
  Ref<GameObject> owner(&inkPot->gameObject());
  tweens.shakePosition(t, 0.25f, 50, 20, 90, false, true).onUpdate([r, owner, carrier, base] {
    if (r && owner) r->setAnchoredPosition(base + Vec2(carrier->localPosition()));
  });
}

// Each charge from stepStroke passes here, so this is where a stroke runs dry. With 0.1 left, a
// segment of 0.25 gives -0.15: ink becomes 0 and isNowDrawing false, but strokeOpen_ stays set, so
// the release still turns the line into pieces. Reaching exactly 0 does not stop the stroke.
void Draw::Ink(float v) {
  ink = v;
  if (v < 0) {
    isNowDrawing = false;
    ink = 0;
    AudioManager::PlayEvent("noink");
    shakeGauge();
    showInkLabels(true);
  }
  if (!inkPot) return;
  if (inkPot->value() < 0.33f * inkPot->maxValue())
    if (GameObject* t = inkLabel("InkText"))
      if (Text* text = t->getComponent<Text>()) text->setColor(kLowInkColor);
  inkPot->setValue(ink);
}

void Draw::Init() {
  if (cursor) cursor->setActive(false);
  Cart* c = cart.get();
  if (!c) return;
  setKinematic(c->seat.get(), true);
  for (const Ref<Piece>& w : c->wheels)
    setKinematic(w.get(), true);
  for (const Ref<Piece>& w : c->weapons)
    setKinematic(w.get(), true);
  // Copied before a stroke adds to the list: FindNearestPiece passes over whatever is in
  // builtinPieces, so a drawn piece recorded here could not become a join partner.
  builtinPieces = c->pieces;
  drawn_.clear();
  for (Piece* p : c->gameObject().getComponentsInChildren<Piece>()) {
    if (p->outline) p->outline->gameObject().setActive(true);
    if (p->checkbox) {
      p->checkbox->gameObject().setActive(false);
      p->checkbox->transform().setRotation(kQuatIdentity);
    }
  }
  const GameHub* gc = GameHub::current.get();
  const int lvlInk = gc ? gc->loadedData.lvlInk : 1;
  // Level 1 gives inkStart alone; with the default values level 3 gives 20 + 2 * 2 = 24.
  const float capacity = inkStart + inkStep * static_cast<float>(lvlInk - 1);
  if (inkPot) {
    // The gauge is filled before Ink is called, because Ink tints the label when the value it
    // finds in the gauge is under 0.33 of the maximum.
    inkPot->setMaxValue(capacity);
    inkPot->setValue(capacity);
  }
  Ink(capacity);
  showInkLabels(false);
}

void Draw::update() {
  GameHub* gc = GameHub::current.get();
  if (!gc) return;
  const bool onControl = gc->isUIClicked();
  if (gc->State != GameHub::States::draw) return;
  Input& in = engine().input();
  if (!onControl) sample(in);
  // A release ends the stroke wherever it lands, on a control as well: otherwise its ink is
  // spent and it never becomes pieces.
  if (in.pointerUp() && strokeOpen_) FinalizeDraw(false);
}

void Draw::sample(Input& in) {
  const std::optional<Vec3> world = pointerToWorld(engine(), 0);
  if (!world) return;
  const Vec3 c(world->x, world->y, kDrawZ);
  if (cursor) cursor->transform().setPosition(c);
  if (in.keyHeld(Key::Space)) Activate();
  if (in.pointerDown()) {
    const Collider2D* hit = colliderAt(engine(), {c.x, c.y});
    if (hit && hit->gameObject().getComponent<Draggable>()) return;
    if (ink > kStartInk) {
      if (line) line->setPositions({c});
      isNowDrawing = true;
      strokeOpen_ = true;
      ++strokes_;
      AudioManager::PlayEvent("draw");
      if (cursor) cursor->setActive(true);
      if (UIManager* ui = UIManager::instance.get()) ui->whileDrawing();
    } else {
      shakeGauge();
    }
  }
  if (isNowDrawing && in.pointerHeld()) {
    quickCheck({c.x, c.y});
    stepStroke(c);
  }
}

// Lays line points from the last one towards the pointer. A move of 0.25 or less waits, one under
// 0.5 is added as it is, and a longer one is filled in at drawStep spacing. A move that waits is
// not lost, since the distance is measured from the last point laid, not from the last frame.
void Draw::stepStroke(const Vec3& c) {
  if (!line || line->positionCount() == 0) return;
  const Vec3 last = line->positions().back();
  const float d = glm::distance(c, last);
  if (d <= drawStep) return;
  // Charges the segment between the two newest points, so it has to follow each addPosition
  // directly.
  auto spend = [this] {
    const auto& pts = line->positions();
    Ink(ink - glm::distance(pts[pts.size() - 1], pts[pts.size() - 2]));
  };
  if (d < kStartInk) {
    line->addPosition(c);
    spend();
    if (GameHub* gc = GameHub::current.get()) gc->HideDrawTutor();
    return;
  }
  // Whole steps of drawStep from the last point, the first repeating it; the rest of the gap
  // is laid in later frames.
  const int n = static_cast<int>(d * 4);
  const Vec3 dir = (c - last) / d;
  // n is d / drawStep rounded down: a gap of 1.1 gives four points, at 0, 0.25, 0.5 and 0.75 from
  // the last one. The repeated point has no length and costs no ink. Testing isNowDrawing ends the
  // filling as soon as Ink stops the stroke.
  for (int i = 0; i < n && isNowDrawing; ++i) {
    line->addPosition(last + dir * (drawStep * static_cast<float>(i)));
    spend();
  }
}

void Draw::quickCheck(Vec2 p) {
  Cart* c = cart.get();
  if (!c) return;
  if (c->seat && planeDistance(p, *c->seat) < kLinkRadius) MarkLink(*c->seat, true);
  for (const Ref<Piece>& w : c->wheels)
    if (w && planeDistance(p, *w) < kLinkRadius) MarkLink(*w, true);
  for (const Ref<Piece>& b : builtinPieces)
    if (b && planeDistance(p, *b) < kLinkRadius) MarkLink(*b, true);
  for (size_t i = 0; i < c->weapons.size(); ++i) {
    Piece* weapon = c->weapons[i].get();
    if (!weapon) continue;
    // Activate welds weapon 0 to the seat, so it lights up with the seat, which was tested earlier
    // in this same call. Another weapon follows the piece that its own joint holds.
    if (i == 0) {
      if (c->seat && c->seat->check) MarkLink(*weapon, true);
      continue;
    }
    const FixedJoint2D* joint = weapon->gameObject().getComponent<FixedJoint2D>();
    const Rigidbody2D* held = joint ? joint->connectedBody() : nullptr;
    const Piece* q = held ? held->gameObject().getComponent<Piece>() : nullptr;
    if (q && planeDistance(p, *q) < kLinkRadius) MarkLink(*weapon, true);
  }
}

void Draw::MarkLink(Piece& item, bool conn) {
  if (conn) {
    // quickCheck repeats the call in each frame the pointer stays near, so the punch and the sound
    // are tied to the change from unmarked to marked.
    if (!item.check) {
      item.PunchScale({0.25f, 0.25f, 0.25f}, 0.5f);
      AudioManager::PlayEvent("link");
    }
    if (item.outline) item.outline->setColor({0, 1, 0, 1});
  } else if (item.outline) {
    item.outline->setColor({1, 1, 1, 1});
  }
  if (item.checkbox) item.checkbox->gameObject().setActive(conn);
  item.check = conn;
}

bool Draw::isBuiltIn(const Piece* p) const {
  return std::any_of(builtinPieces.begin(), builtinPieces.end(),
                     [p](const Ref<Piece>& b) { return b.get() == p; });
}

bool Draw::isWheel(const Piece* p) const {
  return cart && std::any_of(cart->wheels.begin(), cart->wheels.end(),
                             [p](const Ref<Piece>& w) { return w.get() == p; });
}

// Returns the closest piece inside the radius, or null. Predefined pieces are passed over, so a
// link always means a piece added after Init. offset leaves out the newest entries: 12 pieces with
// an offset of 10 leave indexes 0 and 1, and a list of 10 or fewer leaves nothing to search.
Piece* Draw::FindNearestPiece(const Piece& p, const std::vector<Ref<Piece>>& pieces,
                              int offset) const {
  // A wheel's reach grows with its size: an x scale of 1 gives 1.7, while other pieces use 1.6.
  const float radius = isWheel(&p) ? p.transform().localScale().x + kWheelMargin : kLinkRadius;
  Piece* best = nullptr;
  const int count = static_cast<int>(pieces.size()) - offset;
  for (int j = 0; j < count; ++j) {
    Piece* q = pieces[static_cast<size_t>(j)].get();
    if (!q || isBuiltIn(q)) continue;
    const float limit = best ? distance(p, *best) : radius;
    const float d = distance(p, *q);
    // d > 0 keeps p from being chosen as its own partner when it is in the list itself. On equal
    // distances the earlier entry stays.
    if (d > 0 && d < limit) best = q;
  }
  return best;
}

void Draw::Join(Piece* a, Piece* b) {
  if (a && b) a->Join(*b);
}

void Draw::FinalizeDraw(bool interrupt) {
  // Both flags fall before the early returns, so an interrupted stroke, or one without a template,
  // is closed as well and the release does not finalise it again.
  isNowDrawing = false;
  strokeOpen_ = false;
  if (cursor) cursor->setActive(false);
  if (interrupt || !line) return;
  Cart* c = cart.get();
  if (!c || c->pieceReferences.empty() || !c->pieceReferences[0]) {
    engine().log().error("Draw: the cart has no piece template (pieceReferences[0])");
    return;
  }
  const GameObject& pieceTemplate = c->pieceReferences[0]->gameObject();
  Tweens& tweens = engine().system<Tweens>();
  Scene& scene = *gameObject().scene();

  std::vector<Ref<Piece>> stroke;
  int k = 0;
  size_t a = 0;
  const std::vector<Vec3> points = line->positions();
  for (size_t idx = 0; idx < points.size(); ++idx) {
    // a is the last point that got a piece, at first the start of the stroke, which gets none. On
    // a straight line with points 0.25 apart, 0.5 is still too near and 0.75 passes, so the pieces
    // lie 0.75 apart.
    if (glm::distance(points[a], points[idx]) <= partStep) continue;
    // The line is drawn at z = -2, so adding 2 puts the pieces on z = 0.
    GameObject& copy = scene.instantiate(pieceTemplate, points[idx] + Vec3(0, 0, 2), kQuatIdentity,
                                         &c->transform());
    copy.setActive(false);
    Piece* n = copy.getComponent<Piece>();
    n->check = true;
    // A piece gets up to three welds here: to what the cart held before this stroke, to an older
    // part of the stroke where it crosses itself, and to the piece before it. The first search
    // relies on the stroke being added to c->pieces only after all joins are made.
    Join(n, FindNearestPiece(*n, c->pieces, 0));
    Join(n, FindNearestPiece(*n, stroke, kLoopSkip));
    if (!stroke.empty()) Join(n, stroke.back().get());
    stroke.emplace_back(n);
    Ref<GameObject> shown(&copy);
    tweens.delayedCall(
        k * kAppearInterval,
        [shown] {
          if (shown) shown->setActive(true);
        },
        true, this);
    ++k;
    a = idx;
  }
  // Three pieces are the least that work: with two, stroke[1] is the last piece and would be
  // welded to itself.
  if (stroke.size() >= 3 && distance(*stroke.front(), *stroke.back()) < kLoopClose)
    Join(stroke.back().get(), stroke[1].get());
  if (!c->pieces.empty() && !stroke.empty()) {
    engine().log().info("attach last piece");
    Join(stroke.back().get(), FindNearestPiece(*stroke.back(), c->pieces, 0));
  }
  for (const Ref<Piece>& p : stroke) {
    c->AddPiece(*p);
    drawn_.push_back(p);
  }
  if (!stroke.empty()) AudioManager::PlayEvent("place");
  std::vector<Vec3> settled = points;
  for (Vec3& p : settled)
    p.z += 2;
  line->setPositions(std::move(settled));
  const bool offerFight = stroke.size() >= 2;
  Ref<Draw> self(this);
  const int strokeNumber = strokes_;
  // Runs one interval after the last piece appears: ten pieces show from 0 to 0.225 seconds, and
  // the line is emptied at 0.25.
  tweens.delayedCall(
      k * kAppearInterval,
      [self, strokeNumber, offerFight] {
        // A stroke begun since has the line now: it is not this call's to empty.
        if (self && self->line && self->strokes_ == strokeNumber) self->line->clear();
        if (!offerFight) return;
        if (GameHub* gc = GameHub::current.get()) gc->AllowFight();
      },
      true, this);
  CheckJoints();
}

// Unlike quickCheck this can also clear marks, since each one is set from whether a partner is
// found now. Weapons are left out of the first loop because their marks follow the part that
// carries them: the seat for weapon 0, the jointed piece for the rest.
void Draw::CheckJoints() {
  Cart* c = cart.get();
  if (!c) return;
  const auto isWeapon = [c](const Piece* p) {
    return std::any_of(c->weapons.begin(), c->weapons.end(),
                       [p](const Ref<Piece>& w) { return w.get() == p; });
  };
  for (Piece* p : c->gameObject().getComponentsInChildren<Piece>())
    if (!isWeapon(p)) MarkLink(*p, FindNearestPiece(*p, c->pieces, 0) != nullptr);
  for (size_t i = 0; i < c->weapons.size(); ++i) {
    Piece* weapon = c->weapons[i].get();
    if (!weapon) continue;
    if (i == 0) {
      if (c->seat) MarkLink(*weapon, FindNearestPiece(*c->seat, c->pieces, 0) != nullptr);
      continue;
    }
    const FixedJoint2D* joint = weapon->gameObject().getComponent<FixedJoint2D>();
    const Rigidbody2D* held = joint ? joint->connectedBody() : nullptr;
    const Piece* q = held ? held->gameObject().getComponent<Piece>() : nullptr;
    if (q) MarkLink(*weapon, FindNearestPiece(*q, c->pieces, 0) != nullptr);
  }
}

void Draw::ClrScr() {
  const float max = inkPot ? inkPot->maxValue() : ink;
  Ink(max);
  if (inkPot) {
    // White is set after Ink, which may have just tinted the label because of the gauge's old, low
    // value.
    if (GameObject* t = inkLabel("InkText"))
      if (Text* text = t->getComponent<Text>()) text->setColor({1, 1, 1, 1});
    Ref<Slider> gauge = inkPot;
    engine().system<Tweens>().floatTo([gauge] { return gauge ? gauge->value() : 0.0f; },
                                      [gauge](float v) {
                                        if (gauge) gauge->setValue(v);
                                      },
                                      max, 0.5f, inkPot.get());
  }
  showInkLabels(false);
  if (Cart* c = cart.get()) {
    // Only what strokes made goes: a part mounted on the cart since (the cannon) stays on it.
    const auto drawn = [this](const Ref<Piece>& p) {
      return std::any_of(drawn_.begin(), drawn_.end(),
                         [&p](const Ref<Piece>& d) { return d.get() == p.get(); });
    };
    for (const Ref<Piece>& p : drawn_)
      if (p) engine().destroy(p->gameObject());
    // Drops empty entries and the drawn pieces in one pass. It compares against drawn_, which
    // therefore has to be cleared afterwards and not before.
    std::erase_if(c->pieces, [&](const Ref<Piece>& p) { return !p || drawn(p); });
    drawn_.clear();
  }
  // Comes after the list is trimmed, because the search reads c->pieces and a removed piece would
  // still count as a link.
  CheckJoints();
  if (UIManager* ui = UIManager::instance.get()) ui->DisallowFight();
}

void Draw::Activate() {
  Cart* c = cart.get();
  if (!c) return;
  // Held keys call this every frame: a pair already welded is not welded again.
  const auto weld = [](Piece* a, Piece* b) {
    if (a && b && !holds(*a, *b)) a->Join(*b);
  };
  // A wheel is welded to each added piece within reach, while the seat and the predefined pieces
  // get only their nearest one. The joint goes on the wheel itself, which is where Cart::Activate
  // looks for it before it breaks a loose wheel.
  for (const Ref<Piece>& w : c->wheels) {
    if (!w) continue;
    const float reach = w->transform().localScale().x + kWheelMargin;
    for (const Ref<Piece>& q : c->pieces)
      if (q && !isBuiltIn(q.get()) && distance(*w, *q) < reach) weld(w.get(), q.get());
  }
  if (c->seat) weld(c->seat.get(), FindNearestPiece(*c->seat, c->pieces, 0));
  if (!c->weapons.empty()) weld(c->weapons[0].get(), c->seat.get());
  for (const Ref<Piece>& b : builtinPieces)
    if (b) weld(b.get(), FindNearestPiece(*b, c->pieces, 0));
  for (Piece* p : c->gameObject().getComponentsInChildren<Piece>()) {
    if (p->outline) p->outline->gameObject().setActive(false);
    if (p->checkbox) p->checkbox->gameObject().setActive(false);
  }
}

void Draw::describe(Fields<Draw>& f) {
  f("line", &Draw::line)("cursor", &Draw::cursor)("inkPot", &Draw::inkPot)(
      "inkStart", &Draw::inkStart)("inkStep", &Draw::inkStep)("cart", &Draw::cart)(
      "weaponPrefabs", &Draw::weaponPrefabs);
}

template class ComponentT<Draw>;

}  // namespace ink
