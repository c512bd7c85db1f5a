/*
 * Turns JSON into animation clips and back, checks them and samples their tracks. Reading goes
 * down from clip to track to key, and each level puts its own place in front of a message from
 * below, so an error tells where it arose. A clip that has been read must still pass clipProblem,
 * because sampling and duration() rely on keys being in time order. The same name tables serve
 * reading and writing.
 */
#include "engine/render/animation_clip.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "engine/core/fields.h"

namespace ink {
namespace {

// Used in both directions; the order here is also the order in which an error message lists the
// accepted names.
constexpr std::pair<const char*, AnimProperty> kProperties[] = {
    {"position", AnimProperty::Position},
    {"rotation", AnimProperty::Rotation},
    {"scale", AnimProperty::Scale},
    {"color", AnimProperty::Color}};

constexpr std::pair<const char*, Ease> kEases[] = {{"linear", Ease::Linear},
                                                   {"inQuad", Ease::InQuad},
                                                   {"outQuad", Ease::OutQuad},
                                                   {"inOutQuad", Ease::InOutQuad}};

const char* propertyName(AnimProperty p);

// Gives "?" for a value outside the table, a name that readName would refuse.
template <class T, size_t N>
const char* nameOf(const std::pair<const char*, T> (&table)[N], T value) {
  for (const auto& [name, v] : table)
    if (v == value) return name;
  return "?";
}

// Leaves out untouched on failure. A value that is not a string falls through to the same message
// as an unknown name, so both list what is accepted.
template <class T, size_t N>
bool readName(json::In j, const std::pair<const char*, T> (&table)[N], T& out, std::string& e) {
  if (j.isString())
    for (const auto& [name, value] : table)
      if (j.string() == name) return out = value, true;
  std::string names;
  for (const auto& entry : table)
    names += std::string(names.empty() ? "" : ", ") + "\"" + entry.first + "\"";
  e = "expected one of " + names + ", found " + (j.isString() ? j.dump() : json::describe(j));
  return false;
}

// Makes a misspelt member an error instead of a silently ignored setting. It also establishes that
// j is an object before the callers look up members in it.
bool onlyMembers(json::In j, std::initializer_list<std::string_view> known, std::string& e) {
  if (!j.isObject()) return e = "expected an object, found " + json::describe(j), false;
  for (size_t i = 0; i < j.size(); ++i)
    if (std::find(known.begin(), known.end(), j.key(i)) == known.end())
      return e = "unknown member \"" + std::string(j.key(i)) + "\"", false;
  return true;
}

// A missing member counts as success and leaves out as it was, so the caller must have set the
// default beforehand.
bool readBool(json::In j, const char* member, bool& out, std::string& e) {
  const std::optional<json::In> m = j.find(member);
  if (!m) return true;
  if (!m->isBoolean()) return e = std::string("\"") + member + "\": expected true or false", false;
  out = m->boolean();
  return true;
}

// Reads through a codec of its own, taking its message.
template <class T>
bool readWith(json::In j, T& out, std::string& e) {
  json::Reader sub;
  if (sub.read(j, out)) return true;
  // The path goes in front only when there is one, so that a message never starts with a bare
  // colon.
  e = sub.errorPath().empty() ? sub.error() : sub.errorPath() + ": " + sub.error();
  return false;
}

// Packs every kind of value into a Vec4: colours use all four components, the others x, y and z
// with w fixed at 1.
bool readValue(json::In j, AnimProperty p, Vec4& v, std::string& e) {
  if (p == AnimProperty::Color) {
    Color c;
    if (!readWith(j, c, e)) return false;
    v = {c.r, c.g, c.b, c.a};
    return true;
  }
  // One number scales all axes alike: 1.1 becomes {1.1, 1.1, 1.1, 1}.
  if (p == AnimProperty::Scale && j.isNumber()) {
    const float s = static_cast<float>(j.number());
    v = {s, s, s, 1};
    return true;
  }
  Vec3 f{0, 0, 0};
  if (!readWith(j, f, e)) {
    // Replaces the codec's message so that both accepted forms are named.
    if (p == AnimProperty::Scale) e = "expected a number or [x, y, z]";
    return false;
  }
  v = {f.x, f.y, f.z, 1};
  return true;
}

// p must already be known, since it decides which form "value" may take.
bool readKey(json::In j, AnimProperty p, AnimKey& key, std::string& e) {
  if (!onlyMembers(j, {"time", "value", "ease"}, e)) return false;
  const std::optional<json::In> time = j.find("time");
  if (!time || !time->isNumber()) return e = "\"time\": expected a number of seconds", false;
  key.time = static_cast<float>(time->number());
  const std::optional<json::In> value = j.find("value");
  if (!value) return e = "\"value\" is missing", false;
  if (!readValue(*value, p, key.value, e)) return e = "\"value\": " + e, false;
  // Without "ease" the key's own stays unset, which is different from any named ease: sampling
  // then falls back to the track's.
  if (const std::optional<json::In> ease = j.find("ease")) {
    Ease parsed{};
    if (!readName(*ease, kEases, parsed, e)) return e = "\"ease\": " + e, false;
    key.ease = parsed;
  }
  return true;
}

bool readTrack(json::In j, AnimTrack& track, std::string& e) {
  if (!onlyMembers(j, {"property", "keys", "ease", "absolute"}, e)) return false;
  const std::optional<json::In> property = j.find("property");
  if (!property) return e = "\"property\" is missing", false;
  // Has to come before the keys, whose values are read according to this property.
  if (!readName(*property, kProperties, track.property, e)) return e = "\"property\": " + e, false;
  if (const std::optional<json::In> ease = j.find("ease");
      ease && !readName(*ease, kEases, track.ease, e))
    return e = "\"ease\": " + e, false;
  if (!readBool(j, "absolute", track.absolute, e)) return false;
  const std::optional<json::In> keys = j.find("keys");
  if (!keys || !keys->isArray()) return e = "\"keys\": expected an array of keys", false;
  for (size_t i = 0; i < keys->size(); ++i) {
    AnimKey key;
    if (!readKey((*keys)[i], track.property, key, e))
      return e = "\"keys\": [" + std::to_string(i) + "]: " + e, false;
    // Neither the time order nor an empty list is checked here; clipProblem does that once the
    // whole clip is read.
    track.keys.push_back(key);
  }
  return true;
}

bool readClip(json::In j, AnimationClip& clip, std::string& e) {
  if (!onlyMembers(j, {"name", "tracks", "loop", "unscaledTime"}, e)) return false;
  const std::optional<json::In> name = j.find("name");
  if (!name || !name->isString()) return e = "\"name\": expected the clip's name", false;
  // Drops whatever the caller's clip held: tracks are appended below, and absent booleans keep the
  // value they have now. A failure after this point leaves the clip partly filled.
  clip = AnimationClip{};
  clip.name = name->string();
  // With the places added below, a bad key reads like: clip "Popup": "tracks": [0]: "keys": [1]:
  // "time": expected a number of seconds.
  const std::string where = "clip \"" + clip.name + "\": ";
  if (!readBool(j, "loop", clip.loop, e) || !readBool(j, "unscaledTime", clip.unscaledTime, e))
    return e = where + e, false;
  const std::optional<json::In> tracks = j.find("tracks");
  if (!tracks || !tracks->isArray())
    return e = where + "\"tracks\": expected an array of tracks", false;
  for (size_t i = 0; i < tracks->size(); ++i) {
    AnimTrack track;
    if (!readTrack((*tracks)[i], track, e))
      return e = where + "\"tracks\": [" + std::to_string(i) + "]: " + e, false;
    clip.tracks.push_back(std::move(track));
  }
  if (std::string problem = clipProblem(clip); !problem.empty()) return e = where + problem, false;
  return true;
}

const char* propertyName(AnimProperty p) {
  return nameOf(kProperties, p);
}

}  // namespace

// Looks only at each track's last key, which is the latest because keys are in time order. A clip
// without keys lasts 0 seconds.
float AnimationClip::duration() const {
  float d = 0;
  for (const AnimTrack& t : tracks)
    if (!t.keys.empty()) d = std::max(d, t.keys.back().time);
  return d;
}

// Returns the first match, which is the only one in a clip that passed clipProblem. The pointer
// lasts until tracks is changed.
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

// Finds the pair of keys around t and blends between them. With keys 0 at 0 s, 1.1 at 0.2 s and 1
// at 0.3 s, t = 0.25 lies in the second pair with a progress of 0.5 before easing.
Vec4 sampleTrack(const AnimTrack& track, float t) {
  const std::vector<AnimKey>& keys = track.keys;
  if (keys.empty()) return {0, 0, 0, 1};
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const AnimKey &a = keys[i - 1], &b = keys[i];
    // At exactly b.time the next pair takes over. So a.time <= t < b.time holds below, the
    // division is never by zero, and two keys at the same time act as a jump.
    if (t >= b.time) continue;
    // The ease belongs to the key being approached, not to the one being left.
    const float u = applyEase(b.ease.value_or(track.ease), (t - a.time) / (b.time - a.time));
    return a.value + (b.value - a.value) * u;
  }
  return keys.back().value;
}

// Reports the first problem found and stops there.
std::string clipProblem(const AnimationClip& clip) {
  if (clip.name.empty()) return "a clip needs a name";
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimTrack& t = clip.tracks[i];
    const std::string where = std::string(propertyName(t.property)) + " track: ";
    if (t.keys.empty()) return where + "has no keys";
    for (size_t k = 0; k < t.keys.size(); ++k) {
      if (t.keys[k].time < 0) return where + "key " + std::to_string(k) + " is before time 0";
      // Equal times pass; only a step backwards is refused, as it would break the search in
      // sampleTrack.
      if (k > 0 && t.keys[k].time < t.keys[k - 1].time)
        return where + "key " + std::to_string(k) + " is earlier than the key before it";
    }
    // Comparing with the earlier tracks alone covers each pair once. Two tracks of one property
    // would overwrite each other, and track() would find just the first.
    for (size_t j = 0; j < i; ++j)
      if (clip.tracks[j].property == t.property) return where + "there are two of them";
  }
  return {};
}

// The track is relative, so its values are factors of the object's own scale and the final 1 lands
// on exactly that scale.
AnimationClip popupClip(std::string name) {
  AnimationClip clip;
  clip.name = std::move(name);
  clip.unscaledTime = true;
  clip.tracks.push_back(
      {AnimProperty::Scale, {key(0.0f, Vec3(0)), key(0.2f, Vec3(1.1f)), key(0.3f, Vec3(1))}});
  return clip;
}

// Reaches full thrust at 40% of the period: with 0.6 s that is 0.24 s out and 0.36 s back. The
// first and last keys are equal, so the loop restarts without a jump.
AnimationClip pokeClip(std::string name, float reach, float period) {
  AnimationClip clip;
  clip.name = std::move(name);
  clip.loop = true;
  clip.tracks.push_back({AnimProperty::Position,
                         {key(0.0f, Vec3(0)), key(period * 0.4f, Vec3(reach, 0, 0), Ease::OutQuad),
                          key(period, Vec3(0))}});
  return clip;
}

// Flags are written only when true, since reading takes a missing one as false. The track's ease
// is written each time.
void json::Codec<AnimationClip>::write(const AnimationClip& clip, Out out) {
  out.setObject();
  out.member("name").setString(clip.name);
  if (clip.loop) out.member("loop").setBoolean(true);
  if (clip.unscaledTime) out.member("unscaledTime").setBoolean(true);
  Out tracks = out.member("tracks");
  tracks.setArray();
  for (const AnimTrack& t : clip.tracks) {
    Out track = tracks.append();
    track.setObject();
    track.member("property").setString(nameOf(kProperties, t.property));
    track.member("ease").setString(nameOf(kEases, t.ease));
    if (t.absolute) track.member("absolute").setBoolean(true);
    Out keys = track.member("keys");
    keys.setArray();
    for (const AnimKey& k : t.keys) {
      Out key = keys.append();
      key.setObject();
      key.member("time").set(json::toJson(k.time));
      // Only colours keep the fourth component; for the others reading sets w to 1 again. A scale
      // given as one number comes out as three.
      if (t.property == AnimProperty::Color)
        key.member("value").set(json::toJson(Color{k.value.x, k.value.y, k.value.z, k.value.w}));
      else
        key.member("value").set(json::toJson(Vec3(k.value)));
      // Writing an unset ease would pin the key to a fixed one and cut it off from later changes
      // to the track's.
      if (k.ease) key.member("ease").setString(nameOf(kEases, *k.ease));
    }
  }
}

bool json::Codec<AnimationClip>::read(In in, AnimationClip& clip, Reader& r) {
  std::string e;
  return readClip(in, clip, e) || r.fail(e);
}

void json::Codec<std::vector<AnimationClip>>::write(const std::vector<AnimationClip>& clips,
                                                    Out out) {
  out.setArray();
  for (const AnimationClip& c : clips)
    json::Codec<AnimationClip>::write(c, out.append());
}

bool json::Codec<std::vector<AnimationClip>>::read(In in, std::vector<AnimationClip>& clips,
                                                   Reader& r) {
  if (!in.isArray()) return r.fail("expected an array of clips, found " + json::describe(in));
  // Checked before clearing, so a value that is not an array leaves the caller's list intact.
  // Later failures leave the clips read so far.
  clips.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    AnimationClip clip;
    std::string e;
    if (!readClip(in[i], clip, e)) return r.fail("[" + std::to_string(i) + "]: " + e);
    // A repeated name is an error here, whereas AnimationTrigger::addClip takes it as a
    // replacement.
    for (const AnimationClip& other : clips)
      if (other.name == clip.name)
        return r.fail("[" + std::to_string(i) + "]: a second clip named \"" + clip.name + "\"");
    clips.push_back(std::move(clip));
  }
  return true;
}

}  // namespace ink
