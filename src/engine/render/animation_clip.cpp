#include "engine/render/animation_clip.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace ink {
namespace {

constexpr std::pair<const char*, AnimProperty> kProperties[] = {
    {"position", AnimProperty::Position},
    {"rotation", AnimProperty::Rotation},
    {"scale", AnimProperty::Scale},
    {"color", AnimProperty::Color}};

constexpr std::pair<const char*, Ease> kEases[] = {{"linear", Ease::Linear},
                                                   {"inQuad", Ease::InQuad},
                                                   {"outQuad", Ease::OutQuad},
                                                   {"inOutQuad", Ease::InOutQuad}};

const char* propertyName(AnimProperty p) {
  for (const auto& [name, value] : kProperties)
    if (value == p) return name;
  return "?";
}

template <class T, size_t N>
bool readName(const nlohmann::json& j, const std::pair<const char*, T> (&table)[N], T& out,
              std::string& e) {
  if (j.is_string())
    for (const auto& [name, value] : table)
      if (j.get<std::string>() == name) return out = value, true;
  std::string names;
  for (const auto& entry : table)
    names += std::string(names.empty() ? "" : ", ") + "\"" + entry.first + "\"";
  e = "expected one of " + names + ", found " + (j.is_string() ? j.dump() : detail::jsonKind(j));
  return false;
}

bool onlyMembers(const nlohmann::json& j, std::initializer_list<std::string_view> known,
                 std::string& e) {
  if (!j.is_object()) return e = "expected an object, found " + detail::jsonKind(j), false;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(known.begin(), known.end(), it.key()) == known.end())
      return e = "unknown member \"" + it.key() + "\"", false;
  return true;
}

bool readBool(const nlohmann::json& j, const char* member, bool& out, std::string& e) {
  if (!j.contains(member)) return true;
  if (!j[member].is_boolean())
    return e = std::string("\"") + member + "\": expected true or false", false;
  out = j[member].get<bool>();
  return true;
}

bool readValue(const nlohmann::json& j, AnimProperty p, Vec4& v, FieldLoadContext& ctx,
               std::string& e) {
  if (p == AnimProperty::Color) {
    Color c;
    if (!FieldCodec<Color>::load(j, c, ctx, e)) return false;
    v = {c.r, c.g, c.b, c.a};
    return true;
  }
  if (p == AnimProperty::Scale && j.is_number()) {
    const float s = j.get<float>();
    v = {s, s, s, 1};
    return true;
  }
  float f[3];
  if (!detail::readFloats(j, f, 3, e)) {
    if (p == AnimProperty::Scale) e = "expected a number or [x, y, z]";
    return false;
  }
  v = {f[0], f[1], f[2], 1};
  return true;
}

bool readKey(const nlohmann::json& j, AnimProperty p, AnimKey& key, FieldLoadContext& ctx,
             std::string& e) {
  if (!onlyMembers(j, {"time", "value", "ease"}, e)) return false;
  if (!j.contains("time") || !j["time"].is_number())
    return e = "\"time\": expected a number of seconds", false;
  key.time = j["time"].get<float>();
  if (!j.contains("value")) return e = "\"value\" is missing", false;
  if (!readValue(j["value"], p, key.value, ctx, e)) return e = "\"value\": " + e, false;
  if (j.contains("ease")) {
    Ease ease{};
    if (!readName(j["ease"], kEases, ease, e)) return e = "\"ease\": " + e, false;
    key.ease = ease;
  }
  return true;
}

bool readTrack(const nlohmann::json& j, AnimTrack& track, FieldLoadContext& ctx, std::string& e) {
  if (!onlyMembers(j, {"property", "keys", "ease", "absolute"}, e)) return false;
  if (!j.contains("property")) return e = "\"property\" is missing", false;
  if (!readName(j["property"], kProperties, track.property, e))
    return e = "\"property\": " + e, false;
  if (j.contains("ease") && !readName(j["ease"], kEases, track.ease, e))
    return e = "\"ease\": " + e, false;
  if (!readBool(j, "absolute", track.absolute, e)) return false;
  if (!j.contains("keys") || !j["keys"].is_array())
    return e = "\"keys\": expected an array of keys", false;
  const nlohmann::json& keys = j["keys"];
  for (size_t i = 0; i < keys.size(); ++i) {
    AnimKey key;
    if (!readKey(keys[i], track.property, key, ctx, e))
      return e = "\"keys\": [" + std::to_string(i) + "]: " + e, false;
    track.keys.push_back(key);
  }
  return true;
}

}  // namespace

float AnimationClip::duration() const {
  float d = 0;
  for (const AnimTrack& t : tracks)
    if (!t.keys.empty()) d = std::max(d, t.keys.back().time);
  return d;
}

const AnimTrack* AnimationClip::track(AnimProperty p) const {
  for (const AnimTrack& t : tracks)
    if (t.property == p) return &t;
  return nullptr;
}

AnimKey key(float time, Vec3 value, std::optional<Ease> ease) {
  AnimKey k;
  k.time = time;
  k.value = Vec4(value, 1);
  k.ease = ease;
  return k;
}

Vec4 sampleTrack(const AnimTrack& track, float t) {
  const std::vector<AnimKey>& keys = track.keys;
  if (keys.empty()) return {0, 0, 0, 1};
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const AnimKey &a = keys[i - 1], &b = keys[i];
    if (t >= b.time) continue;
    const float u = applyEase(b.ease.value_or(track.ease), (t - a.time) / (b.time - a.time));
    return a.value + (b.value - a.value) * u;
  }
  return keys.back().value;
}

std::string clipProblem(const AnimationClip& clip) {
  if (clip.name.empty()) return "a clip needs a name";
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimTrack& t = clip.tracks[i];
    const std::string where = std::string(propertyName(t.property)) + " track: ";
    if (t.keys.empty()) return where + "has no keys";
    for (size_t k = 0; k < t.keys.size(); ++k) {
      if (t.keys[k].time < 0) return where + "key " + std::to_string(k) + " is before time 0";
      if (k > 0 && t.keys[k].time < t.keys[k - 1].time)
        return where + "key " + std::to_string(k) + " is earlier than the key before it";
    }
    for (size_t j = 0; j < i; ++j)
      if (clip.tracks[j].property == t.property) return where + "there are two of them";
  }
  return {};
}

AnimationClip popupClip(std::string name) {
  AnimationClip clip;
  clip.name = std::move(name);
  clip.unscaledTime = true;
  clip.tracks.push_back(
      {AnimProperty::Scale, {key(0.0f, Vec3(0)), key(0.2f, Vec3(1.1f)), key(0.3f, Vec3(1))}});
  return clip;
}

AnimationClip pokeClip(std::string name, float reach, float period) {
  AnimationClip clip;
  clip.name = std::move(name);
  clip.loop = true;
  clip.tracks.push_back({AnimProperty::Position,
                         {key(0.0f, Vec3(0)), key(period * 0.4f, Vec3(reach, 0, 0), Ease::OutQuad),
                          key(period, Vec3(0))}});
  return clip;
}

bool FieldCodec<AnimationClip>::load(const nlohmann::json& j, AnimationClip& clip,
                                     FieldLoadContext& ctx, std::string& e) {
  if (!onlyMembers(j, {"name", "tracks", "loop", "unscaledTime"}, e)) return false;
  if (!j.contains("name") || !j["name"].is_string())
    return e = "\"name\": expected the clip's name", false;
  clip = AnimationClip{};
  clip.name = j["name"].get<std::string>();
  const std::string where = "clip \"" + clip.name + "\": ";
  if (!readBool(j, "loop", clip.loop, e) || !readBool(j, "unscaledTime", clip.unscaledTime, e))
    return e = where + e, false;
  if (!j.contains("tracks") || !j["tracks"].is_array())
    return e = where + "\"tracks\": expected an array of tracks", false;
  const nlohmann::json& tracks = j["tracks"];
  for (size_t i = 0; i < tracks.size(); ++i) {
    AnimTrack track;
    if (!readTrack(tracks[i], track, ctx, e))
      return e = where + "\"tracks\": [" + std::to_string(i) + "]: " + e, false;
    clip.tracks.push_back(std::move(track));
  }
  if (std::string problem = clipProblem(clip); !problem.empty()) return e = where + problem, false;
  return true;
}

bool FieldCodec<std::vector<AnimationClip>>::load(const nlohmann::json& j,
                                                  std::vector<AnimationClip>& clips,
                                                  FieldLoadContext& ctx, std::string& e) {
  if (!j.is_array()) return e = "expected an array of clips, found " + detail::jsonKind(j), false;
  clips.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    AnimationClip clip;
    if (!FieldCodec<AnimationClip>::load(j[i], clip, ctx, e))
      return e = "[" + std::to_string(i) + "]: " + e, false;
    for (const AnimationClip& other : clips)
      if (other.name == clip.name)
        return e = "[" + std::to_string(i) + "]: a second clip named \"" + clip.name + "\"", false;
    clips.push_back(std::move(clip));
  }
  return true;
}

}  // namespace ink
