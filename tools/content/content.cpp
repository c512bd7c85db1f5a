// Writes the game's carts, arenas, names and sprites under a content folder. Everything comes
// from the tables here and a fixed seed, so a run gives the same files byte for byte.
//
//   inkcart_content <content-dir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/image.h"
#include "engine/physics/physics_world2d.h"
#include "engine/render/image_io.h"
#include "fight/enemy_controller.h"

namespace {

using J = nlohmann::ordered_json;
namespace fs = std::filesystem;

constexpr int kBox = 0, kCylinder = 1, kQuad = 2, kSphere = 3;
constexpr int kKinematic = 1;
constexpr int kEnemyTemplates = 234;
constexpr float kGap = 0.05f;  // between parts at rest, so that none overlaps another

/// A small deterministic generator (splitmix64), for the spreads of the designs.
struct Rng {
  uint64_t s;
  uint64_t next() {
    uint64_t z = (s += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  float uniform(float a, float b) {
    return a + (b - a) * static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
  }
};

// Printed as doubles, so that 0.6 reads as 0.6 and not as the float nearest it.
double round3(float v) {
  return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}
J vec(float x, float y, float z) {
  return J::array({round3(x), round3(y), round3(z)});
}
J color(float r, float g, float b) {
  return J::array({round3(r), round3(g), round3(b), 1});
}

J hsv(float h, float s, float v) {
  h = std::fmod(h, 1.0f) * 6;
  const int i = static_cast<int>(h);
  const float f = h - static_cast<float>(i);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i % 6) {
    case 0:
      return color(v, t, p);
    case 1:
      return color(q, v, p);
    case 2:
      return color(p, v, t);
    case 3:
      return color(p, q, v);
    case 4:
      return color(t, p, v);
    default:
      return color(v, p, q);
  }
}

J object(const std::string& name, float x = 0, float y = 0, float z = 0) {
  J o;
  o["name"] = name;
  o["position"] = vec(x, y, z);
  return o;
}

J mesh(int kind, const J& rgb) {
  return {{"type", "MeshRenderer"}, {"mesh", kind}, {"material", {{"color", rgb}}}};
}

/// A drawn shape child: a built-in mesh scaled to size.
J visual(const std::string& name, int kind, J rgb, float sx, float sy, float sz, float x = 0,
         float y = 0, float z = 0, float rotZ = 0) {
  J o = object(name, x, y, z);
  if (rotZ != 0) o["rotation"] = vec(0, 0, rotZ);
  o["scale"] = vec(sx, sy, sz);
  o["components"] = J::array({mesh(kind, std::move(rgb))});
  return o;
}

void add(J& parent, J child) {
  parent["children"].push_back(std::move(child));
}

/// A particle effect child: a burst when played, or a stream while it plays.
J particles(const std::string& name, int burst, float rate, float lifetime, float speed, float size,
            J from, J to, float spread, float rise, float x = 0, float y = 0) {
  J o = object(name, x, y, -0.3f);
  o["components"] = J::array({{{"type", "ParticleSystem"},
                               {"looping", rate > 0},
                               {"burstCount", burst},
                               {"emissionRate", round3(rate)},
                               {"startLifetime", round3(lifetime)},
                               {"startSpeed", round3(speed)},
                               {"startSizeRange", J::array({round3(size * 0.6f), round3(size)})},
                               {"startColorMin", std::move(from)},
                               {"startColorMax", std::move(to)},
                               {"gravity", vec(0, rise, 0)},
                               {"spreadAngle", round3(spread)},
                               {"sortingOrder", 30}}});
  return o;
}

/// The components of a physical part: a kinematic body, its collider and the Piece.
J partComponents(J collider, float mass, J piece) {
  J body = {{"type", "Rigidbody2D"}, {"bodyType", kKinematic}, {"mass", round3(mass)}};
  J p = {{"type", "Piece"}};
  for (auto& [k, v] : piece.items())
    p[k] = v;
  return J::array({body, std::move(collider), p});
}
J box(float w, float h) {
  return {{"type", "BoxCollider2D"}, {"size", J::array({round3(w), round3(h)})}};
}
// Wheels are welded to their carts and slide rather than roll; the drive pushes the wheels
// whether they touch the floor or not. Two rigid carts pressed nose to nose stand still while
// the difference of their pushes is less than both tires' grip, and nothing else moves them
// (damage comes only when a contact begins): at 0.25 and 0.05 one fight in thirty, at 0.08 and
// 0.1 one in ten was still a stand-off after two minutes. On tires this close to ice the
// stronger push wins within seconds and the lances, the slopes and the drawing decide the rest.
constexpr float kPlayerWheelFriction = 0.003f;
constexpr float kEnemyWheelFriction = 0.003f;
constexpr float kFloorFriction = 0.9f;

J circle(float r, float friction) {
  return {{"type", "CircleCollider2D"}, {"radius", round3(r)}, {"friction", round3(friction)}};
}
J joint(const std::string& to) {
  return {{"type", "FixedJoint2D"}, {"connectedBody", to}};
}

/// The marks a predefined part of the player's cart shows on the drawing screen.
J outlineMarks(float size) {
  J outline = object("outline", 0, 0, -0.6f);
  outline["scale"] = vec(size, size, 1);
  outline["components"] = J::array(
      {{{"type", "SpriteRenderer"}, {"sprite", "Sprites/outline"}, {"pixelsPerUnit", 64}}});
  J check = object("checkmark", 0.35f, 0.35f, -0.05f);
  check["scale"] = vec(0.6f, 0.6f, 1);
  check["active"] = false;
  check["components"] = J::array(
      {{{"type", "SpriteRenderer"}, {"sprite", "Sprites/checkmark"}, {"pixelsPerUnit", 64}}});
  add(outline, std::move(check));
  return outline;
}

struct Side {
  std::string body, weapon, wheel;  // layers
  float wheelFriction;
  J bodyColor, trimColor, riderColor, weaponColor, tireColor;
  bool enemy;
};

/// What an opponent's rider adds for the player's lance: the rider as a solid target tagged
/// "EnemyPoint" (a lance meeting it strikes and sparks), and around it a trigger that swaps the
/// seated figure for a speared one when a spear comes in.
J riderTarget(const Side& side) {
  constexpr float kFigureY = 0.65f;  // the middle of the figure, from the seat
  J target = object("EnemyPoint", 0, kFigureY);
  target["tag"] = "EnemyPoint";
  target["layer"] = side.body;
  // A core narrower than the figure inside a trigger a little wider than it: a lance enters the
  // trigger a physics step or more before it strikes (at up to some 8 m/s), as it must, for the
  // strike fixes the rider to the lance and the two touch no more. Without density, the seat's
  // mass stays where the seat box puts it.
  J solid = box(0.16f, 0.8f);
  solid["density"] = 0;
  target["components"] = J::array({std::move(solid)});
  J victim = object("Victim", 0, kFigureY);
  victim["layer"] = side.body;
  J trigger = box(0.5f, 0.95f);
  trigger["isTrigger"] = true;
  trigger["density"] = 0;
  victim["components"] = J::array({trigger,
                                   {{"type", "BloodScript"},
                                    {"blood", "Seat/Blood"},
                                    {"seat", "Seat"},
                                    {"victimSeated", "Seat/GameObject"},
                                    {"victimSpeared", "Seat/Speared"}}});
  J speared = object("Speared", 0, 0.2f);
  speared["active"] = false;
  add(speared, visual("Cube", kBox, side.riderColor, 0.34f, 0.5f, 0.3f, -0.08f, 0.26f, 0, 28));
  add(speared, visual("Cube (1)", kBox, side.riderColor, 0.26f, 0.26f, 0.26f, -0.3f, 0.55f, 0, 40));
  add(speared, visual("wound", kBox, color(0.75f, 0.05f, 0.05f), 0.2f, 0.14f, 0.32f, -0.06f, 0.3f));
  return J::array({std::move(target), std::move(victim), std::move(speared)});
}

/// A seat with the rider on it: the piece is the seat box, the figure sits above it.
J seat(const Side& side, float x, float y, float hp, float damage) {
  J s = object("Seat", x, y);
  s["layer"] = side.body;
  s["tag"] = "Player";
  J comps = partComponents(box(0.8f, 0.4f), 1.0f,
                           {{"body", "Seat/Body"}, {"hp", round3(hp)}, {"damage", round3(damage)}});
  comps.push_back({{"type", "Rider"}, {"isEnemy", side.enemy}, {"bloodPS", "Seat/Blood"}});
  s["components"] = comps;
  add(s, particles(side.enemy ? "FallCircleRed" : "FallCircleBlue", 24, 0, 0.7f, 3, 0.3f,
                   side.enemy ? color(1, 0.25f, 0.2f) : color(0.2f, 0.5f, 1),
                   side.enemy ? color(1, 0.5f, 0.4f) : color(0.5f, 0.75f, 1), 90, 0, 0, -0.2f));
  add(s, particles("Blood", 30, 0, 0.8f, 4, 0.18f, color(0.6f, 0, 0), color(0.9f, 0.1f, 0.1f), 60,
                   -9, 0, 0.6f));
  add(s, visual("Body", kBox, side.trimColor, 0.8f, 0.4f, 0.7f));
  J figure = object("GameObject", 0, 0.2f);
  add(figure, visual("Cube", kBox, side.riderColor, 0.34f, 0.5f, 0.3f, 0, 0.3f));
  add(figure, visual("Cube (1)", kBox, side.riderColor, 0.26f, 0.26f, 0.26f, 0, 0.72f));
  add(s, std::move(figure));
  if (side.enemy)
    for (J& part : riderTarget(side))
      add(s, std::move(part));
  return s;
}

J wheel(const Side& side, const std::string& name, float x, float y, float diameter, float hp,
        const std::string& joinTo, bool marks) {
  J w = object(name, x, y);
  w["scale"] = vec(diameter, diameter, diameter);
  w["layer"] = side.wheel;
  J comps = partComponents(circle(0.5f, side.wheelFriction), 0.6f, {{"hp", round3(hp)}});
  comps.push_back({{"type", "WheelVisual"},
                   {"tire", name + "/wheel2/Cylinder.001"},
                   {"rim", name + "/wheel2/rim"}});
  if (!joinTo.empty()) comps.push_back(joint(joinTo));
  w["components"] = comps;
  J spin = object("wheel2");
  add(spin, visual("Cylinder.001", kCylinder, side.tireColor, 1, 1, 0.4f));
  J rim = object("rim", 0, 0, -0.21f);
  add(rim, visual("hub", kCylinder, side.trimColor, 0.45f, 0.45f, 0.05f));
  add(rim, visual("spoke", kBox, side.trimColor, 0.8f, 0.09f, 0.05f));
  add(rim, visual("spoke (1)", kBox, side.trimColor, 0.09f, 0.8f, 0.05f));
  add(spin, std::move(rim));
  add(w, std::move(spin));
  if (marks) add(w, outlineMarks(1.3f));
  // Smoke behind the wheel that leads; sized against the wheel's own scale.
  add(w, particles("SmokeWheels", 0, 25, 0.6f, 1.5f, 0.35f / diameter, color(0.55f, 0.55f, 0.55f),
                   color(0.85f, 0.85f, 0.85f), 30, 1.5f, 0, -0.4f));
  return w;
}

/// A lance from (x, y) forward, tilted up by angle degrees.
J lance(const Side& side, float x, float y, float length, float angle, bool poking,
        const std::string& joinTo, float damage) {
  const float rad = angle * 3.14159265f / 180.0f;
  const float cx = x + std::cos(rad) * length / 2, cy = y + std::sin(rad) * length / 2;
  J l = object("Lance", cx, cy);
  l["rotation"] = vec(0, 0, angle);
  l["layer"] = side.weapon;
  l["tag"] = "PlayerSpear";
  J comps = partComponents(box(length, 0.16f), 0.4f,
                           {{"hp", 400},
                            {"damage", round3(damage)},
                            {"collidePS", "Lance/sparks"},
                            {"collideStrongPS", "Lance/sparksStrong"},
                            {"collideCritical", "Lance/critical"}});
  comps.push_back({{"type", "Weapon"},
                   {"stickPoint", "Lance/tip"},
                   {"poking", poking},
                   {"animatePoke", poking}});
  if (!poking && !joinTo.empty()) comps.push_back(joint(joinTo));
  // The player's lance sparks where it meets an opponent's rider.
  if (!side.enemy) comps.push_back({{"type", "SpearHit"}, {"hit", "Lance/hitSpark"}});
  l["components"] = comps;
  add(l, visual("shaft", kBox, side.weaponColor, length, 0.16f, 0.16f));
  add(l,
      visual("guard", kCylinder, side.trimColor, 0.36f, 0.36f, 0.1f, -length / 2 + 0.25f, 0, 0, 0));
  add(l, object("tip", length / 2 - 0.1f, 0));
  const J spark = color(1, 0.85f, 0.3f), white = color(1, 1, 0.9f);
  add(l, particles("sparks", 8, 0, 0.25f, 4, 0.1f, spark, white, 80, 0, length / 2));
  add(l, particles("sparksStrong", 20, 0, 0.35f, 7, 0.16f, spark, white, 100, 0, length / 2));
  add(l,
      particles("critical", 40, 0, 0.5f, 9, 0.2f, color(1, 0.4f, 0.1f), spark, 180, 0, length / 2));
  if (!side.enemy)
    add(l, particles("hitSpark", 28, 0, 0.4f, 8, 0.24f, white, color(1, 0.95f, 0.5f), 140, -4,
                     length / 2));
  return l;
}

// ---------------------------------------------------------------------------------------
// Player blueprints: seat, two wheels and a lance; the body is what the player draws.

struct Blueprint {
  const char* name;
  float wheelBase, backDiameter, frontDiameter, seatHeight, lanceAngle, lanceLength;
};

const Blueprint kBlueprints[] = {
    {"Jouster", 3.2f, 1.0f, 1.0f, 2.0f, 8, 2.0f},
    {"Highrider", 3.0f, 1.2f, 0.9f, 2.6f, -5, 2.2f},
    {"Lowslung", 3.8f, 0.8f, 1.1f, 1.6f, 14, 1.8f},
};

Side playerSide() {
  Side s;
  s.body = "PlayerLayer";
  s.weapon = "PlayerWeaponLayer";
  s.wheel = "PlayerLayer";
  s.wheelFriction = kPlayerWheelFriction;
  s.bodyColor = color(0.16f, 0.45f, 0.95f);
  s.trimColor = color(0.12f, 0.2f, 0.42f);
  s.riderColor = color(0.95f, 0.78f, 0.3f);
  s.weaponColor = color(0.78f, 0.82f, 0.9f);
  s.tireColor = color(0.12f, 0.13f, 0.18f);
  s.enemy = false;
  return s;
}

J blueprint(const Blueprint& b) {
  const Side side = playerSide();
  J root = object(std::string("PlayerCart_") + b.name);
  root["layer"] = "PlayerLayer";
  root["components"] =
      J::array({{{"type", "Cart"},
                 {"thrust", 15},
                 {"pieceReferences", J::array({{{"template", "Prefabs/Pieces/DrawnPiece"}}})},
                 {"wheels", J::array({"WheelBack", "WheelFront"})},
                 {"weapons", J::array({"Lance"})},
                 {"seat", "Seat"},
                 {"pieces", J::array()}},
                {{"type", "PlayerController"}}});
  J s = seat(side, 0, b.seatHeight, 120, 1);
  add(s, outlineMarks(1.5f));
  add(root, std::move(s));
  add(root,
      wheel(side, "WheelBack", -b.wheelBase / 2, b.backDiameter / 2, b.backDiameter, 80, "", true));
  add(root, wheel(side, "WheelFront", b.wheelBase / 2, b.frontDiameter / 2, b.frontDiameter, 80, "",
                  true));
  add(root,
      lance(side, 0.4f + kGap, b.seatHeight + 0.1f, b.lanceLength, b.lanceAngle, false, "", 1.5f));
  return root;
}

// Light, so that a drawing that spends all the ink still leaves the cart able to drive: the
// wheels slide, their grip grows with the cart's weight and the swipe's push does not, and at
// 0.25 kg a piece such a cart stood fast however hard it was pushed, the opponent's included.
constexpr double kDrawnPieceMass = 0.1;  // kg

/// The piece every stroke is cut into, with a look for each health upgrade step.
J drawnPiece() {
  const Side side = playerSide();
  J root = object("DrawnPiece");
  root["layer"] = "PlayerLayer";
  J comps = partComponents(
      box(0.5f, 0.5f), static_cast<float>(kDrawnPieceMass),
      {{"hp", 60}, {"damage", 1}, {"body", "v0"}, {"visuals", J::array({"v0", "v1", "v2"})}});
  // Strokes are chains of these, welded some 0.6 to 0.75 apart into one rigid body, so a box
  // keeps its own small inertia: extra inertia a piece (0.4 kg m² once, against the bending of
  // soft welds) made a cart with much ink on it all but impossible to turn over, and a wedge or
  // a scribble won nearly every shove.
  root["components"] = comps;
  const J shades[] = {side.bodyColor, color(0.2f, 0.55f, 1.0f), color(0.3f, 0.7f, 1.0f)};
  for (int i = 0; i < 3; ++i) {
    J v = visual("v" + std::to_string(i), i == 2 ? kSphere : kBox, shades[i], 0.52f + 0.04f * i,
                 0.52f + 0.04f * i, 0.5f);
    v["components"].push_back({{"type", "PieceVisual"}});
    if (i > 0) v["active"] = false;
    add(root, std::move(v));
  }
  return root;
}

// ---------------------------------------------------------------------------------------
// Opponents: a few dozen designs, spread into 234 templates that grow stronger.

// Taken off a design's lance length for its reach past its own cart's front, world units.
constexpr float kLanceReachShort = 0.3f;
// Bosses reach this much further with the lance, and push this hard, newtons.
constexpr float kBossReach = 2.2f;
constexpr float kBossPush = 50;

enum class Body { Deck, Tower, Wedge, Long, Tank, Buggy };

struct Design {
  Body body;
  float length;         // of the deck
  int wheels;           // 2 to 4
  float backD, frontD;  // wheel diameters, the middle ones between
  float lanceLift;      // height of the lance above the seat
  float lanceAngle;
  float lanceLength;
  bool poking;
  float post;  // raises the seat above the deck
};

std::vector<Design> designs() {
  std::vector<Design> out;
  const Body bodies[] = {Body::Deck, Body::Tower, Body::Wedge, Body::Long, Body::Tank, Body::Buggy};
  Rng rng{2718};
  for (int i = 0; i < 36; ++i) {
    Design d;
    d.body = bodies[i % 6];
    d.length = 2.4f + 0.3f * static_cast<float>((i * 7) % 8);
    d.wheels = d.body == Body::Long || d.body == Body::Tank ? 3 + (i / 6) % 2 : 2 + (i / 6) % 2;
    d.backD = rng.uniform(0.7f, 1.5f);
    d.frontD = d.body == Body::Buggy ? d.backD * 0.7f : rng.uniform(0.7f, 1.5f);
    // Held near level at the height of the player's rider: a lance raised 25 degrees passed over
    // the rider's head, and the carts pressed nose to nose without end.
    d.lanceLift = rng.uniform(-0.1f, 0.5f);
    d.lanceAngle = rng.uniform(-8, 10);
    d.lanceLength = rng.uniform(1.6f, 2.6f);
    d.poking = i % 5 == 3;
    // Up where the player's lance comes: fights end by strikes and spills as well as by a
    // shove over the edge.
    d.post = 0.8f;
    out.push_back(d);
  }
  return out;
}

Side enemySide(float hue) {
  Side s;
  s.body = "EnemyLayer";
  s.weapon = "EnemyWeaponLayer";
  s.wheel = "EnemyWeaponLayer";
  s.wheelFriction = kEnemyWheelFriction;
  s.bodyColor = hsv(hue, 0.75f, 0.9f);
  s.trimColor = hsv(hue + 0.08f, 0.6f, 0.45f);
  s.riderColor = hsv(hue + 0.5f, 0.5f, 0.95f);
  s.weaponColor = color(0.85f, 0.8f, 0.72f);
  s.tireColor = color(0.1f, 0.1f, 0.1f);
  s.enemy = true;
  return s;
}

struct Strength {
  float hp, damage;
  // The opponent's whole drive, newtons, against the player's 30 at a full swipe: from well
  // under to a little over it. Stronger ones charged so fast that they tipped over by themselves.
  float push;
};

float massOf(const J& parts) {
  float m = 0;
  for (const J& p : parts)
    for (const J& c : p["components"])
      if (c["type"] == "Rigidbody2D") m += c["mass"].get<float>();
  return m;
}

/// An opponent-style cart facing +x; the level manager mirrors it to face the player. Every
/// part holds on by a joint of its own: wheels to the deck, the deck piece by piece, the seat
/// and its post to the deck, the lance to the seat (a poking lance is held by the seat instead).
J enemyCart(const std::string& name, const Design& d, const Side& side, Strength st, bool boss) {
  J root = object(name);
  root["layer"] = "EnemyLayer";
  // At least four deck pieces: armour at the front then stands clear of the seat.
  const int deckCount = std::max(4, static_cast<int>(d.length / 0.65f));
  const float deckLen = static_cast<float>(deckCount) * 0.65f - kGap;
  // Wheel sizes run from back to front, shrunk together when they would not fit side by side.
  std::vector<float> diameters;
  float sum = 0;
  for (int i = 0; i < d.wheels; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(d.wheels - 1);
    // A boss rides on wheels of the design's own size: on wheels half as big again it stood so
    // high that it tipped over at its own charge.
    diameters.push_back(d.backD + (d.frontD - d.backD) * t);
    sum += diameters.back();
  }
  const float fit = std::min(1.0f, (deckLen - 2 * kGap * static_cast<float>(d.wheels - 1)) / sum);
  float maxD = 0;
  for (float& dia : diameters) {
    dia *= fit;
    maxD = std::max(maxD, dia);
  }
  const float space = (deckLen - sum * fit) / static_cast<float>(d.wheels - 1);
  const float deckY = maxD + kGap + 0.15f;
  J pieces = J::array();
  J parts = J::array();
  auto deckName = [](int i) { return "Deck" + std::to_string(i); };
  for (int i = 0; i < deckCount; ++i) {
    const float x = -deckLen / 2 + 0.3f + 0.65f * static_cast<float>(i);
    J p = object(deckName(i), x, deckY);
    p["layer"] = side.body;
    J comps = partComponents(box(0.6f, 0.3f), 0.5f,
                             {{"hp", round3(st.hp)}, {"damage", round3(st.damage)}});
    if (i > 0) comps.push_back(joint(deckName(i - 1)));
    p["components"] = comps;
    add(p, visual("mesh", kBox, side.bodyColor, 0.6f, 0.3f, 0.8f));
    parts.push_back(std::move(p));
    pieces.push_back(deckName(i));
  }
  // The body style: extra pieces standing on the deck.
  int extra = 0;
  auto block = [&](int onDeck, int level, float w, float h) {
    const std::string n = "Armor" + std::to_string(extra++);
    const float x = -deckLen / 2 + 0.3f + 0.65f * static_cast<float>(onDeck);
    const float y = deckY + 0.15f + kGap + h / 2 + static_cast<float>(level) * (h + kGap);
    J p = object(n, x, y);
    p["layer"] = side.body;
    J comps = partComponents(box(w, h), 0.4f,
                             {{"hp", round3(st.hp * 1.2f)}, {"damage", round3(st.damage)}});
    comps.push_back(joint(level == 0 ? deckName(onDeck) : "Armor" + std::to_string(extra - 2)));
    p["components"] = comps;
    add(p, visual("mesh", kBox, side.trimColor, w, h, 0.7f));
    parts.push_back(std::move(p));
    pieces.push_back(n);
  };
  const int front = deckCount - 1;
  switch (d.body) {
    case Body::Tower:
      block(front, 0, 0.5f, 0.5f);
      block(front, 1, 0.5f, 0.5f);
      break;
    case Body::Wedge:
      block(front, 0, 0.55f, 0.35f);
      break;
    case Body::Tank:
      block(0, 0, 0.4f, 0.5f);
      block(front, 0, 0.5f, 0.5f);
      break;
    case Body::Long:
      block(std::max(front - 1, 3), 0, 0.5f, 0.3f);
      break;
    default:
      break;
  }
  // Seat over the second deck piece from the back.
  const int seatOn = std::min(1, deckCount - 1);
  const float seatX = -deckLen / 2 + 0.3f + 0.65f * static_cast<float>(seatOn);
  // A raised seat stands on a thin post.
  const float post = d.post, postWidth = 0.1f;
  const float seatY = deckY + 0.15f + kGap + post + 0.2f;
  if (post > 0) {
    J p = object("Post", seatX, deckY + 0.15f + post / 2);
    p["layer"] = side.body;
    const float h = post - 2 * kGap;
    J comps = partComponents(box(postWidth, h), 0.3f,
                             {{"hp", round3(st.hp * 1.2f)}, {"damage", round3(st.damage)}});
    comps.push_back(joint(deckName(seatOn)));
    p["components"] = comps;
    add(p, visual("mesh", kBox, side.trimColor, postWidth, h, 0.4f));
    parts.push_back(std::move(p));
    pieces.push_back("Post");
  }
  J s = seat(side, seatX, seatY, st.hp * 1.5f, st.damage);
  s["components"].push_back(joint(deckName(seatOn)));
  if (d.poking) s["components"].push_back(joint("Lance"));
  parts.push_back(std::move(s));
  // Wheels side by side under the deck, each welded to the deck piece above it.
  J wheels = J::array();
  float left = -deckLen / 2;
  for (int i = 0; i < d.wheels; ++i) {
    const float dia = diameters[static_cast<size_t>(i)];
    const float x = left + dia / 2;
    left += dia + space;
    const int above = std::clamp(static_cast<int>((x + deckLen / 2) / 0.65f), 0, deckCount - 1);
    const std::string n = "Wheel" + std::to_string(i);
    parts.push_back(wheel(side, n, x, dia / 2, dia, st.hp, deckName(above), false));
    wheels.push_back(n);
  }
  // The lance leaves the seat forward over the armour; without armour it may dip, but never
  // into the deck.
  const float armor = d.body == Body::Tower   ? 1.05f
                      : d.body == Body::Tank  ? 0.5f
                      : d.body == Body::Wedge ? 0.35f
                      : d.body == Body::Long  ? 0.3f
                                              : 0.0f;
  const float lift = armor > 0 ? std::max(d.lanceLift, armor - 0.02f) : d.lanceLift;
  const float lanceX = seatX + 0.4f + kGap;
  const float overDeck = std::max(deckLen / 2 - lanceX, 0.1f);
  const float lowest = -std::atan((lift + 0.12f) / overDeck) * 180.0f / 3.14159265f + 1;
  const float angle = armor > 0 ? std::max(d.lanceAngle, 0.0f) : std::max(d.lanceAngle, lowest);
  // Measured past the deck's front: a lance no longer than its own cart never met a rider, and
  // carts that met nose to nose stood there until the time ran out.
  const float lanceLen = overDeck + (d.lanceLength - kLanceReachShort) * (boss ? kBossReach : 1);
  parts.push_back(
      lance(side, lanceX, seatY + lift, lanceLen, angle, d.poking, "Seat", st.damage * 2));

  // Sliding tires hold the cart back by their grip on its whole weight; the driver beats it by
  // half as much again at the least.
  const float gravity = -ink::PhysicsWorldDef{}.gravity.y;
  const float grip = std::sqrt(side.wheelFriction * kFloorFriction) * massOf(parts) * gravity;
  const float thrust = std::max(st.push, 1.5f * grip) /
                       (ink::EnemyController::kFightMult * static_cast<float>(d.wheels));
  root["components"] = J::array({{{"type", "Cart"},
                                  {"thrust", round3(thrust)},
                                  {"wheels", wheels},
                                  {"weapons", J::array({"Lance"})},
                                  {"seat", "Seat"},
                                  {"pieces", pieces},
                                  {"isBoss", boss}},
                                 {{"type", "EnemyController"}}});
  root["children"] = std::move(parts);
  return root;
}

// ---------------------------------------------------------------------------------------
// Arenas: a floor tagged "Ground" that ends, hazard posts where it ends, a sky behind.

struct Arena {
  const char* name;
  float left, right;  // floor ends
  J sky, ground, grass;
  bool hills;
};

J mixed(const J& a, const J& b, float t) {
  auto at = [](const J& c, int i) { return static_cast<float>(c[i].get<double>()); };
  return color(at(a, 0) + (at(b, 0) - at(a, 0)) * t, at(a, 1) + (at(b, 1) - at(a, 1)) * t,
               at(a, 2) + (at(b, 2) - at(a, 2)) * t);
}

/// A flat picture of Sprites/, tinted, scaled from its pixels (pixelsPerUnit) to world units.
J picture(const std::string& name, const std::string& sprite, float ppu, J rgb, float x, float y,
          float z, float sx = 1, float sy = 1, int order = -20) {
  J o = object(name, x, y, z);
  if (sx != 1 || sy != 1) o["scale"] = vec(sx, sy, 1);
  o["components"] = J::array({{{"type", "SpriteRenderer"},
                               {"sprite", "Sprites/" + sprite},
                               {"pixelsPerUnit", round3(ppu)},
                               {"color", std::move(rgb)},
                               {"sortingOrder", order}}});
  return o;
}

/// A flat colour over a world rectangle from (x0, y0) to (x1, y1) at depth z: the white picture
/// stretched, so that it shows its colour unlit, as the backdrop's pictures do.
J fill(const std::string& name, J rgb, float x0, float y0, float x1, float y1, float z) {
  constexpr float kWhitePixels = 4;  // Sprites/white.png at one pixel a unit
  return picture(name, "white", 1, std::move(rgb), (x0 + x1) / 2, (y0 + y1) / 2, z,
                 (x1 - x0) / kWhitePixels, (y1 - y0) / kWhitePixels);
}

/// What fills every view around the floor, without a collider anywhere: a sky paler towards
/// the horizon, a sun and clouds, a row of hills (solid down to where the soil hides it), a
/// textured soil face under the floor down out of every view, and dark pits beyond the floor's
/// ends. Wide and deep enough for the far fly-out at the fight start.
J scenery(const Arena& a) {
  constexpr float kBottom = -160;  // below every view the cameras take
  const float mid = (a.left + a.right) / 2;
  J root = object("Scenery");
  // What the drawing board hides whole goes on its own layer, which the drawing camera skips.
  auto backdrop = [](J o) {
    o["layer"] = "Backdrop";
    if (o.contains("children"))
      for (J& child : o["children"])
        child["layer"] = "Backdrop";
    return o;
  };
  // The sky, deeper above and paler at the horizon, big enough to fill every view the cameras
  // take, the far fly-out at the fight start included.
  add(root, backdrop(picture("Sky", "sky", 1, mixed(a.sky, color(1, 1, 1), 0.3f), mid, 5, 40, 50,
                             1.25f, -41)));
  add(root, backdrop(picture("Sun", "sun", 6, color(1, 1, 1), mid + 14, 24, 38, 1, 1, -39)));
  const J cloudColour = mixed(color(1, 1, 1), a.sky, 0.25f);
  for (int i = 0; i < 7; ++i) {
    const float fi = static_cast<float>(i);
    const float x = mid - 66 + 22 * fi + 5 * std::sin(fi * 2.1f);
    const float y = 15 + 6 * std::fabs(std::sin(fi * 1.7f));
    const float size = 0.8f + 0.35f * std::fabs(std::cos(fi * 1.3f));
    add(root, backdrop(picture("Cloud" + std::to_string(i), "cloud", 12, cloudColour, x, y,
                               36 - fi * 0.1f, size, size, -38)));
  }
  // One row (each more is a layer over most of the view in every frame), solid from its crests
  // down to `bottom`, low enough that the soil's face and the pits, nearer the cameras, hide
  // what lies below it from every view; not further, for what lies lower is drawn only to be
  // covered.
  struct Row {
    const char* name;
    float z, ppu, base, scaleY, bottom;
    J rgb;
  };
  const Row rows[] = {
      {"Hills", 20, 7, -5, 0.6f, -35, mixed(a.grass, a.ground, 0.35f)},
  };
  for (const Row& r : rows) {
    const float tile = 512 / r.ppu, height = 256 / r.ppu * r.scaleY;
    J row = object(r.name);
    for (int i = -3; i <= 3; ++i)
      add(row, picture("tile" + std::to_string(i + 3), "hills", r.ppu, r.rgb,
                       mid + tile * static_cast<float>(i), r.base + height / 2, r.z, 1.001f,
                       r.scaleY, -30));
    // The pictures' bottom rows are their darkest colour: the same carries on below.
    add(row, fill("base", mixed(r.rgb, color(0, 0, 0), 0.16f), mid - 3.5f * tile, r.bottom,
                  mid + 3.5f * tile, r.base + 0.05f, r.z + 0.01f));
    add(root, backdrop(std::move(row)));
  }
  // The soil's face, just in front of the floor's own: whole tiles across the floor's width, a
  // few rows deep, then the same soil darker down out of view.
  constexpr float kFace = -0.52f, kTile = 8, kTop = -0.12f;
  const float width = a.right - a.left;
  const int columns = static_cast<int>(std::ceil(width / kTile));
  const float tileW = width / static_cast<float>(columns);
  J soil = object("SoilFace");
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < columns; ++col)
      add(soil,
          picture("tile" + std::to_string(row * columns + col), "ground", 256 / kTile, a.ground,
                  a.left + tileW * (static_cast<float>(col) + 0.5f),
                  kTop - kTile * (static_cast<float>(row) + 0.5f), kFace, tileW / kTile, 1, -10));
  add(soil, fill("deep", mixed(a.ground, color(0, 0, 0), 0.25f), a.left, kBottom, a.right,
                 kTop - 3 * kTile + 0.05f, kFace));
  add(root, std::move(soil));
  // Beyond each end, a pit: dark from just below the floor's top down out of view, behind
  // the floor so that its cliff stays in front.
  const J pit = mixed(a.ground, color(0.02f, 0.02f, 0.06f), 0.75f);
  add(root, fill("DropLeft", pit, a.left - 80, kBottom, a.left, -1.5f, 6));
  add(root, fill("DropRight", pit, a.right, kBottom, a.right + 80, -1.5f, 6));
  return root;
}

J arena(const Arena& a) {
  J root = object(a.name);
  root["active"] = false;
  const float width = a.right - a.left, mid = (a.left + a.right) / 2;
  J floor = object("Floor", mid, -1.02f);
  floor["layer"] = "Ground";
  floor["tag"] = "Ground";
  floor["components"] = J::array({{{"type", "BoxCollider2D"},
                                   {"size", J::array({round3(width), 2})},
                                   {"friction", round3(kFloorFriction)}}});
  add(floor, visual("Soil", kBox, a.ground, width, 2, 6, 0, 0, 2.5f));
  add(floor, visual("Grass", kBox, a.grass, width, 0.12f, 6, 0, 0.96f, 2.5f));
  add(root, std::move(floor));
  // Low and wide: a cart on sliding wheels gets over them, where a steep bump held it fast.
  // Carts that climb at each other tip now and then, and a stand-off on a slope does not hold
  // as well as on the flat. Not where a boss charges from far: it leapt from them.
  const float halfWidth = 2.5f, height = 0.35f;
  for (int i = 0; a.hills && i < 2; ++i) {
    const float x = i == 0 ? 4.5f : 10.5f;
    J hill = object("Hill" + std::to_string(i), x, -0.02f);
    hill["layer"] = "Ground";
    hill["tag"] = "Ground";
    hill["components"] =
        J::array({{{"type", "PolygonCollider2D"},
                   {"points", J::array({J::array({-halfWidth, 0}), J::array({0, round3(height)}),
                                        J::array({halfWidth, 0})})},
                   {"friction", round3(kFloorFriction)}}});
    add(hill, visual("mesh", kSphere, a.grass, 2 * halfWidth, 2 * height, 5, 0, 0, 2.5f));
    add(root, std::move(hill));
  }
  for (float edge : {a.left, a.right}) {
    J post = object(edge < mid ? "EdgeLeft" : "EdgeRight", edge, 0.6f, -0.4f);
    for (int i = 0; i < 4; ++i)
      add(post, visual("stripe" + std::to_string(i), kBox,
                       i % 2 ? color(0.1f, 0.1f, 0.1f) : color(0.98f, 0.78f, 0.1f), 0.25f, 0.3f,
                       0.25f, 0, -0.45f + 0.3f * static_cast<float>(i)));
    add(root, std::move(post));
  }
  add(root, scenery(a));
  return root;
}

// ---------------------------------------------------------------------------------------
// Names: invented, never of anyone real.

std::vector<std::string> names() {
  const char* first[] = {"Rusty",  "Wobbly", "Captain", "Sir",  "Lady",   "Grumpy",   "Turbo",
                         "Sneaky", "Dizzy",  "Bouncy",  "Lord", "Madame", "Professor"};
  const char* second[] = {"Sprocket", "Axle",    "Gearbox",  "Pistonhead", "Bolt",
                          "Hubcap",   "Crank",   "Flywheel", "Ratchet",    "Spanner",
                          "Camshaft", "Wingnut", "Chassis"};
  std::vector<std::string> out;
  for (const char* s : second)
    for (const char* f : first)
      out.push_back(std::string(f) + " " + s);
  return out;  // 169
}

const char* kBossNames[] = {"The Iron Walrus", "Duchess Crankshaft", "Old Thunderwheel"};

// ---------------------------------------------------------------------------------------

bool writeJson(const fs::path& file, const J& j) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << j.dump() << '\n';
  return static_cast<bool>(out);
}

ink::Image sprite(int size, const std::function<float(float, float)>& alpha, uint8_t r, uint8_t g,
                  uint8_t b) {
  ink::Image img;
  img.width = img.height = size;
  img.rgba.resize(static_cast<size_t>(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
      const float v = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2;
      const float a = std::clamp(alpha(u, v), 0.0f, 1.0f);
      uint8_t* p = &img.rgba[static_cast<size_t>((y * size + x) * 4)];
      p[0] = r;
      p[1] = g;
      p[2] = b;
      p[3] = static_cast<uint8_t>(a * 255 + 0.5f);
    }
  return img;
}

float segment(float u, float v, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(u - ax - t * dx, v - ay - t * dy);
}

/// A round face with two eyes and a mouth that smiles or frowns; 0 where it is cut out.
float face(float u, float v, bool smile) {
  const float disc = 1 - (std::hypot(u, v) - 0.85f) / 0.06f;
  const float eyes = std::min(std::hypot(u - 0.3f, v - 0.28f), std::hypot(u + 0.3f, v - 0.28f));
  const float cy = smile ? 0.05f : -0.75f;
  const float arc = std::abs(std::hypot(u, v - cy) - 0.45f);
  const bool mouth = arc < 0.07f && (smile ? v < cy - 0.15f : v > cy + 0.15f);
  if (eyes < 0.11f || mouth) return 0;
  return std::clamp(disc, 0.0f, 1.0f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: inkcart_content <content-dir>\n");
    return 2;
  }
  const fs::path dir = argv[1];
  bool ok = true;
  auto put = [&](const std::string& path, const J& j) {
    ok = writeJson(dir / (path + ".json"), j) && ok;
  };

  put("Prefabs/Pieces/DrawnPiece", drawnPiece());
  for (const Blueprint& b : kBlueprints)
    put(std::string("Prefabs/Blueprints/PlayerCart_") + b.name, blueprint(b));

  const std::vector<Design> all = designs();
  for (int n = 0; n < kEnemyTemplates; ++n) {
    const Design& d = all[static_cast<size_t>(n % static_cast<int>(all.size()))];
    const float hue = std::fmod(0.618034f * static_cast<float>(n) + 0.05f, 1.0f);
    const float t = static_cast<float>(n) / static_cast<float>(kEnemyTemplates - 1);
    const Strength st{40 + 1.5f * static_cast<float>(n), 0.8f + static_cast<float>(n) / 90.0f,
                      12 + 20 * t};
    const std::string name = "EnemyCart_" + std::to_string(n);
    put("Prefabs/Enemies/" + name, enemyCart(name, d, enemySide(hue), st, false));
  }
  // Scripted openers: gentle carts with short, low lances that teach the joust.
  for (int i = 0; i < 5; ++i) {
    Design d = all[static_cast<size_t>(i * 6)];
    d.poking = false;
    d.lanceLength = kLanceReachShort;  // as far as the deck's front, no further
    d.lanceAngle = -5;
    d.lanceLift = 0;
    d.post = 0;  // the seat low, where the player's lance meets it
    const std::string name = "Opener_" + std::to_string(i);
    put("Prefabs/Scripted/" + name,
        enemyCart(name, d, enemySide(0.08f + 0.18f * static_cast<float>(i)),
                  {25 + 5.0f * static_cast<float>(i), 0.5f, 8 + static_cast<float>(i)}, false));
  }
  for (int i = 0; i < 3; ++i) {
    Design d = all[static_cast<size_t>(5 + i * 7)];
    d.poking = false;
    const std::string name = "Boss_" + std::to_string(i);
    // Well over the player's full push: at a boss's old 2 times its grip it was won about as
    // often as an ordinary fight, at 60 N and more a cart driven by holding met a wall it never
    // passed.
    J boss = enemyCart(name, d, enemySide(0.95f - 0.12f * static_cast<float>(i)),
                       {300 + 150.0f * static_cast<float>(i), 3 + static_cast<float>(i), kBossPush},
                       true);
    boss["components"].push_back({{"type", "Boss"}, {"arenaID", i % 2}});
    put("Prefabs/Bosses/" + name, boss);
  }

  // The player starts at -2 and the opponent at 17. Room behind the player for a retreat and
  // for being shoved back until the opponent turns; less behind the opponent, so that a cart
  // pushed there goes over the edge instead of holding a stand-off, but some 11 units of it:
  // with 6 to 8 most fights ended with the opponent shoved off at the first charge. A boss
  // arena as long, or a boss charging back from its turn went over its own edge.
  const Arena arenas[] = {
      {"Arena_Meadow", -20, 30, color(0.55f, 0.8f, 0.98f), color(0.45f, 0.3f, 0.18f),
       color(0.35f, 0.7f, 0.25f), true},
      {"Arena_Dunes", -18, 29, color(0.98f, 0.82f, 0.6f), color(0.75f, 0.58f, 0.35f),
       color(0.9f, 0.75f, 0.45f), true},
      {"Arena_Frost", -19, 28, color(0.7f, 0.82f, 0.95f), color(0.5f, 0.55f, 0.65f),
       color(0.92f, 0.96f, 1.0f), true},
      {"BossArena_Forge", -17, 28, color(0.35f, 0.15f, 0.2f), color(0.25f, 0.2f, 0.2f),
       color(0.85f, 0.3f, 0.1f), false},
      {"BossArena_Storm", -17, 28, color(0.25f, 0.28f, 0.4f), color(0.3f, 0.3f, 0.35f),
       color(0.45f, 0.5f, 0.6f), true},
  };
  for (const Arena& a : arenas)
    put(std::string("Prefabs/Arenas/") + a.name, arena(a));

  {
    std::ofstream out(dir / "names.txt", std::ios::binary);
    const std::vector<std::string> list = names();
    for (const std::string& n : list)
      out << n << '\n';
    // The bosses close the list, the last without a line feed: one more would be read as an
    // empty last line and become the last boss's name.
    for (size_t i = 0; i < std::size(kBossNames); ++i)
      out << kBossNames[i] << (i + 1 < std::size(kBossNames) ? "\n" : "");
    ok = static_cast<bool>(out) && ok;
  }

  std::string error;
  struct Mark {
    const char* path;
    int size;
    float (*alpha)(float u, float v);
    uint8_t r, g, b;
  };
  const Mark marks[] = {
      {"Sprites/outline.png", 64,
       [](float u, float v) { return 1 - std::abs(std::hypot(u, v) - 0.85f) / 0.09f; }, 255, 255,
       255},
      {"Sprites/checkmark.png", 64,
       [](float u, float v) {
         const float d = std::min(segment(u, v, -0.6f, 0.0f, -0.15f, -0.5f),
                                  segment(u, v, -0.15f, -0.5f, 0.65f, 0.55f));
         return 1 - (d - 0.12f) / 0.06f;
       },
       40, 220, 60},
      // The emoji bubble's faces after the player's win and loss.
      {"Sprites/emoji_win.png", 64, [](float u, float v) { return face(u, v, true); }, 250, 200,
       40},
      {"Sprites/emoji_lose.png", 64, [](float u, float v) { return face(u, v, false); }, 90, 150,
       240},
      {"Sprites/cursor.png", 32,
       [](float u, float v) {
         const float r = std::hypot(u, v);
         return r < 0.5f ? 1.0f : 1 - std::abs(r - 0.8f) / 0.1f;
       },
       30, 60, 160},
      // The drawing board's floor: a hatch over whatever lies below the wheels' bottom, and the
      // line of the ground itself, so that a stroke drawn there is seen to be in the ground.
      {"Sprites/floor.png", 64,
       [](float u, float v) {
         const float stripe = u + v + 2;  // 0 to 4 across the tile: four stripes a tile
         return stripe - std::floor(stripe) < 0.4f ? 0.55f : 0.2f;
       },
       110, 62, 30},
      {"Sprites/groundline.png", 8, [](float, float) { return 1.0f; }, 90, 45, 20},
  };
  for (const Mark& m : marks)
    ok = ink::writePng(dir / m.path, sprite(m.size, m.alpha, m.r, m.g, m.b), error) && ok;
  // The drawing board: squared paper, a square a world unit across at 32 pixels a unit.
  {
    ink::Image board;
    board.width = board.height = 128;
    board.rgba.resize(128 * 128 * 4);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        const bool line = x % 32 == 0 || y % 32 == 0;
        const bool fine = x % 8 == 0 || y % 8 == 0;
        uint8_t* p = &board.rgba[static_cast<size_t>((y * 128 + x) * 4)];
        p[0] = line ? 120 : fine ? 200 : 236;
        p[1] = line ? 160 : fine ? 218 : 243;
        p[2] = line ? 220 : fine ? 240 : 250;
        p[3] = 235;
      }
    ok = ink::writePng(dir / "Sprites/board.png", board, error) && ok;
  }
  if (!ok) {
    std::fprintf(stderr, "inkcart_content: could not write under %s %s\n", dir.c_str(),
                 error.c_str());
    return 1;
  }
  return 0;
}
